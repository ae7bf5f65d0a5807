#include "acquisition/LogGrid.h"

#include <gtest/gtest.h>

TEST(LogGrid, DesignShapeAndHeadings)
{
    LogGrid g;
    EXPECT_EQ(g.Rows(), 12);
    EXPECT_EQ(g.Cols(), 5);
    g.setFormatString(u">SN|>Date|>Time|>Measure|>Temp");
    EXPECT_EQ(g.TextMatrix(0, 4), u"Temp");
    EXPECT_EQ(g.ColAlignment(3), Qt::AlignRight);
}
