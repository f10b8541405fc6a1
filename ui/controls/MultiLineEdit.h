#pragma once

#include <QPlainTextEdit>

class QMimeData;

// Every multi-line box of the program. A paste, by key, menu, middle button or drop,
// takes text only: a clipboard that offers none (nothing copied yet, an X clipboard no
// program owns, a picture) leaves the box as it is, where the toolkit's own paste reads
// past a source with nothing in it. A box that upper-cases what is typed (a list of
// symbols) upper-cases what is pasted too.
class MultiLineEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MultiLineEdit(QWidget* parent = nullptr);

    void SetUpperCase(bool upper) { m_upperCase = upper; }
    bool IsUpperCase() const { return m_upperCase; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool m_upperCase = false;
};
