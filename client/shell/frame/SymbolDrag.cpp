/*
 * Packs a frame's serial, drag symbol and link group into a SymbolDragRecord and hands the
 * resulting QDrag to a replaceable runner.
 */
#include "client/shell/frame/SymbolDrag.h"

#include "client/shell/frame/SymbolDragRecord.h"
#include "client/shell/frame/frmTemplet.h"

#include <QDrag>

void StartSymbolDrag(QWidget* source, const frmTemplet& owner, char sourceKind)
{
    SymbolDragRecord record;
    record.windowSerial = owner.GetWindowSerial();
    record.SetSymbol(owner.GetDragSymbol(sourceKind));
    record.linkGroup = owner.GetLinkID();
    QDrag drag(source);
    drag.setMimeData(record.MakeMimeData());
    SymbolDragRunner()(drag);
}

std::function<void(QDrag&)>& SymbolDragRunner()
{
    // One shared instance returned by reference: assigning to it changes how later drags run.
    static std::function<void(QDrag&)> runner = [](QDrag& drag) {
        drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    };
    return runner;
}
