/*
 * Runs a compact text holder beside QString: what is set must read back equal, compare correctly
 * with other strings and take no more room than a QString. Each table goes through one reused
 * object, so a Set also has to replace the text left by the case before, often one of another
 * length or character width.
 */
#include "ui/grid/CellText.h"

#include <gtest/gtest.h>

namespace {

TEST(CellTextTest, KeepsEveryKindOfTextAsGiven)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("IBM"),
        QStringLiteral("1234567890123456"),                  // the most kept inside
        QStringLiteral("12345678901234567"),                 // one more: on the heap
        QStringLiteral("Größe à l'ouest, œuvre"),              // Latin-1 and beyond
        QString::fromUtf8("名称"),
        QString::fromUtf8("A very long text with a \xF0\x9F\x93\x88 chart in it"),
    };
    CellText text;
    for (const QString& c : cases) {
        text.Set(c);
        EXPECT_EQ(text.Get(), c);
        EXPECT_EQ(text.IsEmpty(), c.isEmpty());
    }
    // The last case was a long text beyond Latin-1, so Clear has to drop that one here.
    text.Clear();
    EXPECT_TRUE(text.IsEmpty());
    // QString treats null and empty as equal, so this holds whichever of the two Get returns.
    EXPECT_EQ(text.Get(), QString());
}

TEST(CellTextTest, EqualsComparesWithoutConversion)
{
    const struct
    {
        QString stored;
        QString asked;
        bool equal;
    } cases[] = {
        {QString(), QString(), true},
        {QString(), QStringLiteral("A"), false},
        {QStringLiteral("IBM"), QStringLiteral("IBM"), true},
        {QStringLiteral("IBM"), QStringLiteral("IBN"), false},
        {QStringLiteral("IBM"), QStringLiteral("IB"), false},
        {QStringLiteral("12345678901234567"), QStringLiteral("12345678901234567"), true}, // on the heap
        {QStringLiteral("12345678901234567"), QStringLiteral("12345678901234568"), false},
        {QStringLiteral("\u00e0 l'ouest"), QStringLiteral("\u00e0 l'ouest"), true},    // Latin-1 above 127
        {QStringLiteral("\u00e0"), QString(QChar(0x1e0)), false},                   // same low byte, wider
        {QString::fromUtf8("名称"), QString::fromUtf8("名称"), true},
        {QString::fromUtf8("名称"), QString::fromUtf8("名字"), false},
    };
    CellText text;
    for (const auto& c : cases) {
        text.Set(c.stored);
        EXPECT_EQ(text.Equals(c.asked), c.equal) << c.stored.toStdString() << " / " << c.asked.toStdString();
    }
}

TEST(CellTextTest, IsNoLargerThanTheStringItReplaces)
{
    // sizeof counts the object alone; text kept on the heap is not part of it.
    EXPECT_LE(sizeof(CellText), sizeof(QString));
}

} // namespace
