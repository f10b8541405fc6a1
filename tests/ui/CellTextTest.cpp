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
    text.Clear();
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.Get(), QString());
}

TEST(CellTextTest, IsNoLargerThanTheStringItReplaces)
{
    EXPECT_LE(sizeof(CellText), sizeof(QString));
}

} // namespace
