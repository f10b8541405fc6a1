#pragma once

#include "ui/controls/MultiLineEdit.h"

// A multi-line edit that takes at most `limit` characters, as a text limit of a
// single-line edit does: typing or pasting beyond it is cut off.
class LimitedTextEdit : public MultiLineEdit
{
public:
    explicit LimitedTextEdit(int limit, QWidget* parent = nullptr);

    int Limit() const { return m_limit; }

private:
    void CutToLimit();

    int m_limit;
};
