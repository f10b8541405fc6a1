/*
 * Checks that, below the heading line, a symbol is taken when its sixth field starts with N or n,
 * with the blanks around it removed, and that short lines and missing symbols give nothing.
 */
#include "records/backoffice/NonReportableSymbols.h"

#include <gtest/gtest.h>

namespace nonreportablesymbols_test {

TEST(NonReportableSymbols, FieldSixStartingWithNMarksTheSymbol)
{
    const std::vector<std::string> lines = {
        "HEAD|Name|x|x|x|N",          // the headings, never used
        " ABCD |Abcd Inc|x|x|x|n",    // lower case counts
        "EFGH|Efgh Inc|x|x|x|Y",
        "IJKL|Ijkl Inc|x|x|x|No|more",
        "MNOP|short line",
        "|no symbol|x|x|x|N",
        "QRST|||||N",
        "",
    };
    EXPECT_EQ(NonReportableSymbols(lines), (std::set<std::string>{"ABCD", "IJKL", "QRST"}));
    EXPECT_TRUE(NonReportableSymbols({}).empty());
    EXPECT_TRUE(NonReportableSymbols({"ONLY|x|x|x|x|N"}).empty());
}

} // namespace nonreportablesymbols_test
