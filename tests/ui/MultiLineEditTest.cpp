// The program's multi-line box: a paste takes text only, in capitals where the box
// upper-cases typing; anything else on the clipboard leaves the box as it is.
#include "ui/controls/MultiLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace multilineedittest {
namespace {

struct Case
{
    const char* name;
    bool upperCase;
    bool readOnly;
    // Puts the case's content on the clipboard, run once the box is ready and just before Ctrl+V.
    std::function<void(QClipboard&)> copy;
    const char* typed; // keys typed after Ctrl+V
    const char* shown;
};

// Each box starts with "abc" and a line break, so what it takes in shows on the second line and
// "abc\n" alone means it took nothing. The "abc" stays small even in an upper-casing box, as it is
// set by code, not typed or pasted.
const Case kCases[] = {
    {"NothingCopied", false, false, [](QClipboard& c) { c.clear(); }, "", "abc\n"},
    {"APictureOnly", false, false, [](QClipboard& c) { c.setImage(QImage(4, 4, QImage::Format_RGB32)); }, "", "abc\n"},
    {"NoFormatsAtAll", true, false, [](QClipboard& c) { c.setMimeData(new QMimeData); }, "", "abc\n"},
    {"TextAsItIs", false, false, [](QClipboard& c) { c.setText(QStringLiteral("ibm\nMsft")); }, "", "abc\nibm\nMsft"},
    {"TextInCapitals", true, false, [](QClipboard& c) { c.setText(QStringLiteral("ibm\nMsft")); }, "", "abc\nIBM\nMSFT"},
    {"TypingInCapitals", true, false, [](QClipboard& c) { c.clear(); }, "nova", "abc\nNOVA"},
    {"TypingAsItIs", false, false, [](QClipboard& c) { c.clear(); }, "nova", "abc\nnova"},
    {"ReadOnly", true, true, [](QClipboard& c) { c.setText(QStringLiteral("ibm")); }, "", "abc\n"},
};

class MultiLineEditPaste : public ::testing::TestWithParam<Case>
{
};

TEST_P(MultiLineEditPaste, TakesTextOnly)
{
    const Case& c = GetParam();
    MultiLineEdit box;
    box.SetUpperCase(c.upperCase);
    box.setReadOnly(c.readOnly);
    box.setPlainText(QStringLiteral("abc\n"));
    // setPlainText leaves the cursor at the start, where a paste would land before "abc".
    box.moveCursor(QTextCursor::End);
    c.copy(*QApplication::clipboard());
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box.toPlainText(), QString::fromUtf8(c.shown));
    // The clipboard is shared by the whole process, so the case's content must not reach later
    // tests.
    QApplication::clipboard()->clear();
}

// The case names become part of the test names, so they must be unique and hold letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Clipboard, MultiLineEditPaste, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace multilineedittest
