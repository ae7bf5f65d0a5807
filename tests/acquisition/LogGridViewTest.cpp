// The log on screen as the window shows it: however long the run, the newest
// rows stay in view just as they do in its first minute, and the view, its
// scroll bar, the keyboard and a screen reader all see the logged rows and the
// two blank rows after the newest, no more. The view places its rows by
// arithmetic; what it paints is checked against QTableView's own painting.

#include "acquisition/LogGrid.h"
#include "acquisition/LogGridView.h"
#include "acquisition/ReadingLog.h"
#include "base/Twips.h"
#include "base/Typeface.h"
#include "base/WindowState.h"
#include "support/FakeClock.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A pH run's log, shown where and as the window shows it.
struct ShownLog {
    WindowState state;
    LogGrid grid;
    FakeClock clock;
    ReadingLog log{state, grid};
    LogGridView view{grid};

    ShownLog()
    {
        state.hundredthsFlag = 1;
        state.celsiusFlag = 1;
        log.start();
        view.setFont(arial(10.5));
        view.setGeometry(twipsRect(240, 9480, 7695, 3015));  // the window's log
        view.show();
    }
};

TEST(LogGridView, NewestRowsStayInViewAtAnyLength)
{
    ShownLog shownLog;
    auto& [state, grid, clock, log, view] = shownLog;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The first and last row in view, counted from the newest reading.
    const auto shown = [&] {
        const int first = view.rowAt(0) + 1;
        const int last = view.rowAt(view.viewport()->height() - 1) + 1;
        const auto newest = static_cast<int>(state.sampleNo - 1);
        return std::pair{first - newest, last - newest};
    };
    const auto cell = [&](int viewRow) {
        return grid.data(grid.index(viewRow, 0), Qt::DisplayRole).toString();
    };
    QScrollBar& bar = *view.verticalScrollBar();
    std::optional<std::pair<int, int>> early;
    for (int reading = 1; reading <= 12000; ++reading) {
        clock.advance(1);
        state.phValue = 700 + reading % 50;
        log.writeRow(clock.now());
        log.advance();
        const bool checked = reading == 30 || reading == 6000 || reading == 12000;
        // The window runs its events every tick; here every hundredth will do, and before each look.
        if (checked || reading % 100 == 0) QApplication::processEvents();
        if (reading == 30) early = shown();
        if (!checked) continue;
        SCOPED_TRACE(reading);
        ASSERT_TRUE(early.has_value());
        EXPECT_EQ(shown(), *early);
        EXPECT_EQ(view.rowAt(0) + 1, grid.topRow()) << "TopRow is the first row shown";
        const QRect newest = view.visualRect(grid.index(reading - 1, 0));
        EXPECT_GE(newest.top(), 0);
        EXPECT_LE(newest.bottom(), view.viewport()->height()) << "the newest reading in view";

        // The rows: every reading and two blank rows after the newest.
        const int rows = reading + 2;
        EXPECT_EQ(grid.rowCount(), rows);
        EXPECT_EQ(cell(reading - 1), QString::number(reading));
        EXPECT_EQ(cell(reading), QString());
        EXPECT_EQ(cell(reading + 1), QString());
        QAccessibleInterface* const table = QAccessible::queryAccessibleInterface(&view);
        ASSERT_TRUE(table && table->tableInterface());
        EXPECT_EQ(table->tableInterface()->rowCount(), rows) << "what a screen reader counts";

        // Ctrl+End and the scroll bar's end: the last blank row at the bottom, the newest reading above.
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(view.currentIndex().row(), rows - 1);
        EXPECT_EQ(bar.maximum(), rows - bar.pageStep());
        EXPECT_EQ(bar.value(), bar.maximum());
        const int bottom = view.viewport()->height() - 1;
        EXPECT_EQ(view.rowAt(bottom), rows - 1);
        EXPECT_EQ(view.indexAt({1, bottom}).row(), rows - 1);
        EXPECT_EQ(view.indexAt({1, bottom - 2 * view.rowHeight(0)}).row(), reading - 1)
            << "the newest reading";
        QApplication::processEvents();
    }
}

// A plain QTableView set up as the log's view, on the same grid, paints the
// same pixels at the top, in the middle and at the end of the rows, with a
// cell selected and the grid's last column narrower than the view.
TEST(LogGridView, PaintsWhatTheTableViewPaints)
{
    WindowState state;
    LogGrid grid;
    FakeClock clock;
    ReadingLog log(state, grid);
    log.start();
    for (int reading = 1; reading <= 40; ++reading) {
        state.phValue = 650 + reading;
        log.writeRow(clock.now());
        log.advance();
    }
    LogGridView view(grid);
    QTableView plain;
    plain.setModel(&grid);
    for (QTableView* v : {static_cast<QTableView*>(&view), &plain}) {
        v->setFont(arial(10.5));
        v->setGeometry(twipsRect(240, 9480, 7695, 3015));
    }
    plain.verticalHeader()->hide();
    plain.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    plain.verticalHeader()->setMinimumSectionSize(1);
    plain.verticalHeader()->setDefaultSectionSize(view.verticalHeader()->defaultSectionSize());
    plain.horizontalHeader()->setFont(view.horizontalHeader()->font());
    plain.horizontalHeader()->setFixedHeight(view.horizontalHeader()->height());
    plain.horizontalHeader()->setHighlightSections(false);
    plain.setWordWrap(false);
    plain.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    plain.setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    plain.setCornerButtonEnabled(false);
    for (int c = 0; c < grid.columns(); ++c) plain.setColumnWidth(c, view.columnWidth(c));
    view.show();
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    view.selectionModel()->select(grid.index(20, 3), QItemSelectionModel::Select);
    plain.selectionModel()->select(grid.index(20, 3), QItemSelectionModel::Select);

    ASSERT_EQ(view.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
    for (const int value : {0, 15, plain.verticalScrollBar()->maximum()}) {
        view.verticalScrollBar()->setValue(value);
        plain.verticalScrollBar()->setValue(value);
        QApplication::processEvents();
        EXPECT_EQ(view.verticalScrollBar()->pageStep(), plain.verticalScrollBar()->pageStep());
        EXPECT_EQ(view.rowAt(0), plain.rowAt(0)) << "scrolled to " << value;
        EXPECT_EQ(view.visualRect(grid.index(20, 3)), plain.visualRect(grid.index(20, 3)));
        EXPECT_TRUE(view.grab().toImage() == plain.grab().toImage()) << "scrolled to " << value;
    }
}

// A reading paints what it changes: its own row and the rows that scroll in,
// and the scroll bar only where its slider moved; the rows still in view move
// as they are. What is on screen afterwards is what a whole repaint gives.
TEST(LogGridView, AReadingRepaintsOnlyWhatItChanges)
{
    ShownLog shownLog;
    auto& [state, grid, clock, log, view] = shownLog;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The pixels each part of the view paints.
    struct Painted final : QObject {
        qint64 pixels = 0;
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Paint) return false;
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64{r.width()} * r.height();
            return false;
        }
    } rows, bar;
    view.viewport()->installEventFilter(&rows);
    view.verticalScrollBar()->installEventFilter(&bar);
    const auto logReading = [&](int reading) {
        clock.advance(1);
        state.phValue = 700 + reading % 50;
        log.writeRow(clock.now());
        log.advance();
    };
    // What is on screen is what the view painted whole gives.
    const auto expectLikeWhole = [&view](const char* when) {
        const QImage onScreen =
            view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(onScreen.size(), whole.size());
        QRect differ;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (onScreen.pixel(x, y) != whole.pixel(x, y)) differ |= QRect(x, y, 1, 1);
        EXPECT_TRUE(differ.isNull()) << when
                                     << ", the partial repaints left other pixels than a whole repaint "
                                     << "paints, in " << differ.x() << "," << differ.y() << " "
                                     << differ.width() << "x" << differ.height();
    };
    for (int reading = 1; reading <= 150; ++reading) {
        logReading(reading);
        QApplication::processEvents();
        // A young log's long slider is repainted in bands.
        if (reading == 15) expectLikeWhole("a young log, its long slider repainted in bands");
    }

    const QSize viewport = view.viewport()->size();
    const qint64 rowPixels = qint64{viewport.width()} * view.verticalHeader()->defaultSectionSize();
    rows.pixels = bar.pixels = rows.paints = 0;
    for (int reading = 151; reading <= 160; ++reading) {
        // From a timer, as the window's tick logs it, and the event loop run
        // until the painting is done.
        QTimer::singleShot(0, [&, reading] { logReading(reading); });
        QTest::qWait(20);
    }
    EXPECT_LE(rows.pixels, 10 * 3 * rowPixels) << "the new row and the row scrolled in, per reading";
    EXPECT_EQ(rows.paints, 10) << "the rows are painted once a reading";
    EXPECT_GT(rows.pixels, 0);
    EXPECT_EQ(bar.pixels, 0) << "a long log's scroll bar looks the same after each reading";

    expectLikeWhole("a long log");
}

}  // namespace
