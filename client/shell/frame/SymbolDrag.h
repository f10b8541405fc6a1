#pragma once

#include <QPixmap>

#include <functional>

class QDrag;
class QWidget;
class frmTemplet;

// Starts the drag of the symbol of `owner` from `source`: the record carries the
// owner's window serial, its symbol for the source kind ('T' trading and chart
// windows, 'O' option window) and its link group; copy, move and link are allowed.
void StartSymbolDrag(QWidget* source, const frmTemplet& owner, char sourceKind);

// Runs a prepared drag; by default its modal loop. Tests put their own in its place.
std::function<void(QDrag&)>& SymbolDragRunner();
