// The Runs window on the screens labs have (run once per screen, see the main):
// it opens within the screen's free area with every control whole and on the
// screen, the list showing five runs; it comes back at the size and the splitter
// the operator left, never bigger than the screen.

#include "JournalFiles.h"
#include "acquisition/JournalFormat.h"
#include "meter/MeasureMode.h"
#include "support/MeterWindow.h"
#include "support/WaitUntil.h"
#include "viewer/RunsWindow.h"
#include "viewer/WindowPlace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
const QDateTime start(QDate(2026, 12, 24), QTime(9, 0, 0), QTimeZone(3600));

void writeRuns()
{
    ASSERT_TRUE(QDir().mkpath(journal::folder()));
    for (int i = 0; i < 12; ++i)
        writeFile(journal::folder() + u'/' + journal::fileName(start.addDays(-i), MeasureMode::Ph, 1),
                  journalBytes(MeasureMode::Ph, drifting(start.addDays(-i), 200, 5)));
}

// Opens the Runs window from the main window, as Ctrl+R does, and waits for its run and its place.
RunsWindow* openRuns(MeterWindow& w)
{
    w.form.show();
    w.form.openRuns();
    RunsWindow* runs = w.form.runsWindow();
    if (!runs) return nullptr;
    waitUntil([&] { return runs->placeTaken() && runs->shownRun() != nullptr; }, 10000);
    QApplication::processEvents();
    return runs;
}

void expectOnTheScreen(RunsWindow& runs)
{
    const QRect screen = runs.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(runs.frameGeometry()))
        << "window " << runs.frameGeometry().width() << "x" << runs.frameGeometry().height() << " on "
        << screen.width() << "x" << screen.height();
    int controls = 0;
    for (QWidget* w : runs.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&runs) || w->isWindow()) continue;
        const bool control =
            w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w);
        if (!control || qobject_cast<QAbstractScrollArea*>(w->parentWidget())) continue;
        ++controls;
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        EXPECT_TRUE(screen.contains(global)) << w->objectName().toStdString();
        // Whole within what holds it, and no smaller than it needs.
        if (w->parentWidget()) {
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->objectName().toStdString();
        }
        const QSize least = w->minimumSizeHint();
        if (least.isValid() && !qobject_cast<QLabel*>(w)) {
            EXPECT_TRUE(w->width() >= least.width() && w->height() >= least.height())
                << w->objectName().toStdString() << " " << w->width() << "x" << w->height() << " needs "
                << least.width() << "x" << least.height();
        }
    }
    EXPECT_GT(controls, 30);
    // However small it is made, it fits where a title bar and a taskbar take their share.
    constexpr int titleBar = 40, taskbar = 48;
    EXPECT_LE(runs.minimumSizeHint().height() + titleBar + taskbar, screen.height())
        << "at least " << runs.minimumSizeHint().height() << " high";
    const QRect viewport = runs.list->viewport()->rect();
    EXPECT_GE(runs.list->rowAt(viewport.bottom() - 1), 4) << "five runs before any dragging";
}

TEST(RunsScreen, OpensWithinTheScreenWithEveryControlWhole)
{
    writeRuns();
    MeterWindow w(start);
    RunsWindow* runs = openRuns(w);
    ASSERT_NE(runs, nullptr);
    ASSERT_TRUE(runs->placeTaken());
    expectOnTheScreen(*runs);
}

TEST(RunsScreen, ComesBackAtTheSizeAndSplitterLeftNeverBiggerThanTheScreen)
{
    writeRuns();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QSize left;
    QList<int> split;
    {
        MeterWindow w(start);
        RunsWindow* runs = openRuns(w);
        ASSERT_NE(runs, nullptr);
        // Smaller than it opened at, and no smaller than it can be.
        const QSize least = runs->minimumSizeHint();
        left = QSize(std::max(least.width(), screen.width() - 120), least.height() + 4);
        ASSERT_NE(left, runs->size());
        runs->resize(left);
        auto* splitter = runs->findChild<QSplitter*>(u"runsSplitter"_qs);
        ASSERT_NE(splitter, nullptr);
        QApplication::processEvents();
        const QList<int> sizes = splitter->sizes();
        splitter->setSizes({sizes[0] + 40, sizes[1] - 40});
        split = splitter->sizes();
        runs->close();  // kept as it closes
    }                   // the window waits for its settings to be written as it goes
    {
        QSettings kept(WindowPlace::file(), QSettings::IniFormat);
        EXPECT_EQ(kept.value(u"Runs/size"_qs).toSize(), left) << WindowPlace::file().toStdString();
    }
    {
        MeterWindow w(start);
        RunsWindow* runs = openRuns(w);
        ASSERT_NE(runs, nullptr);
        EXPECT_EQ(runs->size(), left);
        EXPECT_EQ(runs->findChild<QSplitter*>(u"runsSplitter"_qs)->sizes(), split);
    }
    {
        // Kept on a bigger screen: it opens within this one.
        QSettings kept(WindowPlace::file(), QSettings::IniFormat);
        kept.setValue(u"Runs/size"_qs, QSize(3000, 2000));
    }
    MeterWindow w(start);
    RunsWindow* runs = openRuns(w);
    ASSERT_NE(runs, nullptr);
    expectOnTheScreen(*runs);
}
}  // namespace
