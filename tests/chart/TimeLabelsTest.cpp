// The time-axis labels across days and daylight-saving changes in
// Europe/Berlin, and their fit in their boxes on the real widget.

#include "RecordingSurface.h"
#include "base/WindowState.h"
#include "chart/ChartScale.h"
#include "chart/ChartView.h"
#include "chart/TimeLabels.h"
#include "support/BerlinTime.h"
#include "support/CasePrinter.h"
#include "support/QtPrinters.h"

#include <QLabel>

#include <array>
#include <gtest/gtest.h>

namespace {
using caseprint::PrintTo;

// An instant of 2026 given in UTC, seen in local time.
QDateTime utcAt(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC).toLocalTime();
}

class InBerlin : public ::testing::Test {
    BerlinTime zone_;
};

struct LabelCase {
    const char* name;
    QDateTime (*start)();
    std::int32_t timeScale;
    std::array<const char16_t*, 7> labels;
};

class Labels : public InBerlin, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(Labels, ReadForwardInLocalTime)
{
    const LabelCase& c = GetParam();
    const QDateTime start = c.start();
    const auto texts = timelabels::timeLabels(start.toString(u"HH:mm:ss"_qs), start, c.timeScale);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(texts[i], QString::fromUtf16(c.labels[i])) << "label " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Berlin, Labels,
    ::testing::Values(
        // 02:50 summer time: ten minutes later the clocks go back to 02:00, and
        // the labels in the repeated hour say that they are winter time.
        LabelCase{"AutumnChange",
                  [] { return utcAt(10, 25, 0, 50); },
                  128,
                  {u"02:50:00", u"2:00:40 CET", u"2:11:20 CET", u"2:22:00 CET", u"2:32:40 CET",
                   u"2:43:20 CET", u"2:54:00 CET"}},
        // 01:50 winter time: the hour from 02:00 is skipped and the labels just go on.
        LabelCase{"SpringChange",
                  [] { return utcAt(3, 29, 0, 50); },
                  128,
                  {u"01:50:00", u"3:00:40", u"3:11:20", u"3:22:00", u"3:32:40", u"3:43:20", u"3:54:00"}},
        LabelCase{"SpringChangeCrossed",
                  [] { return utcAt(3, 29, 0, 50); },
                  512,
                  {u"01:50:00", u"3:32:40", u"4:15:20", u"4:58:00", u"5:40:40", u"6:23:20", u"7:06:00"}},
        // Past a day of span: the day counted from the start's, local time to the minute.
        LabelCase{
            "DaysAcrossTheAutumnChange",
            [] { return utcAt(10, 20, 10, 0); },
            1 << 15,
            {u"12:00:00", u"d2 09:30", u"d4 07:01", u"d6 03:32", u"d8 01:02", u"d9 22:33", u"d11 20:04"}}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

// Every span up to the largest, from starts just before each change: each label
// inside its box at its font, inside the surface, clear of its neighbours.
class LabelsOnTheWidget : public InBerlin {};

TEST_F(LabelsOnTheWidget, FitTheirBoxesAtEverySpan)
{
    ChartView view;
    WindowState state;
    ChartScale scale(state, view);
    for (const QDateTime& start :
         {utcAt(10, 25, 0, 50), utcAt(3, 29, 0, 50), utcAt(10, 20, 10, 0), utcAt(12, 31, 22, 59)}) {
        for (int k = 0; k <= 30; ++k) {
            state.timeScale = std::int32_t{1} << k;
            scale.Draw_Scale(start, start.toString(u"HH:mm:ss"_qs));
            int rightOfBefore = -1;
            for (int i = 0; i < 7; ++i) {
                const QLabel* l = view.label(ChartElement::lblSX, i);
                const QRect box = l->geometry();
                EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), box.width())
                    << l->text().toStdString() << " at timeScale " << state.timeScale;
                EXPECT_TRUE(view.rect().contains(box)) << l->text().toStdString();
                EXPECT_GT(box.left(), rightOfBefore) << l->text().toStdString();
                rightOfBefore = box.right();
            }
        }
    }
}

}  // namespace
