// The log on screen as the window shows it: however long the run, the newest
// rows stay in view just as they do in its first minute, also once the view's
// rows run ahead of the grid's.

#include "acquisition/LogGrid.h"
#include "acquisition/LogGridView.h"
#include "acquisition/ReadingLog.h"
#include "base/Twips.h"
#include "base/Typeface.h"
#include "base/WindowState.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(LogGridView, NewestRowsStayInViewAtAnyLength)
{
    WindowState state;
    LogGrid grid;
    FakeClock clock;
    ReadingLog log(state, grid, clock);
    state.sampleNo = 1;
    state.hundredthsFlag = 1;
    state.celsiusFlag = 1;
    log.layOut();
    LogGridView view(grid);
    view.setFont(arial(10.5));
    view.setGeometry(twipsRect(240, 9480, 7695, 3015));  // the window's log
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The first and last row in view, counted from the newest reading.
    const auto shown = [&] {
        const int first = view.rowAt(0) + 1;
        const int last = view.rowAt(view.viewport()->height() - 1) + 1;
        const auto newest = static_cast<int>(state.sampleNo - 1);
        return std::pair{first - newest, last - newest};
    };
    std::optional<std::pair<int, int>> early;
    for (int reading = 1; reading <= 6000; ++reading) {
        clock.advance(1);
        state.phValue = 700 + reading % 50;
        log.writeRow();
        log.advance();
        const bool checked = reading == 30 || reading == 4095 || reading == 4096 || reading == 4097 ||
                             reading == 4200 || reading == 6000;
        // The window runs its events every tick; here every hundredth will do, and before each look.
        if (checked || reading % 100 == 0) QApplication::processEvents();
        if (reading == 30) early = shown();
        if (checked) {
            ASSERT_TRUE(early.has_value());
            EXPECT_EQ(shown(), *early) << "after " << reading << " readings";
            EXPECT_EQ(view.rowAt(0) + 1, grid.TopRow()) << "TopRow is the first row shown, after " << reading;
            const QRect newest = view.visualRect(grid.index(reading - 1, 0));
            EXPECT_GE(newest.top(), 0);
            EXPECT_LE(newest.bottom(), view.viewport()->height())
                << "the newest reading in view, " << reading;
        }
    }
    EXPECT_GT(grid.rowCount(), grid.Rows() - 1) << "the view's rows ran ahead of the grid's";
}

}  // namespace
