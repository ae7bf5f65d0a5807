// The log's rows as the clipboard gets them: every cell as the log shows it.

#include "acquisition/LogCopy.h"
#include "acquisition/ReadingText.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

Reading mv(int value, int second)
{
    Reading r;
    r.mode = MeasureMode::Mv;
    r.value = value;
    return logtext::stamped(r, QDateTime(QDate(2026, 3, 7), QTime(12, 0, second)));
}

TEST(LogCopy, GivesTheSpansRowsUnderTheHeadingsAndLeavesOutRowsWithoutAReading)
{
    LogRows rows;
    for (int i = 1; i <= 5; ++i) rows.append(mv(-100 * i, i));
    const QStringList headings{u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs};
    const logcopy::RowSpan spans[] = {{4, 9}, {1, 1}};  // rows 6 to 9 hold nothing yet
    EXPECT_EQ(logcopy::tabSeparated(headings, rows, spans),
              u"SN\tDate\tTime\tMeasure\n"
              "4\t03-07\t12:00:04\t-400 mV\n"
              "5\t03-07\t12:00:05\t-500 mV\n"
              "1\t03-07\t12:00:01\t-100 mV\n"_qs);
    const std::atomic<bool> stopped{true};
    EXPECT_EQ(logcopy::tabSeparated(headings, rows, spans, &stopped), u"SN\tDate\tTime\tMeasure\n"_qs);
}

}  // namespace
