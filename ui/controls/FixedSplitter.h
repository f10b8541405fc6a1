#pragma once

#include <QSplitter>

// A splitter whose bars cannot be dragged: its panes keep the sizes the owner gives
// them, with a gap of 3 pixels between them.
class FixedSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit FixedSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};
