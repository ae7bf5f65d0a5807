// The Runs window offscreen: the list, a run opened, its figures, the chart's keys,
// the live run growing, a file that is not a journal, an export; and the main
// window opening it.

#include "JournalFiles.h"
#include "acquisition/DataHome.h"
#include "acquisition/JournalFormat.h"
#include "export/ScopedHome.h"
#include "export/XlsxReadBack.h"
#include "meter/MeasureMode.h"
#include "shell/QtDialogs.h"
#include "support/ErrorPrinter.h"
#include "support/HostPython.h"
#include "support/JournalText.h"
#include "support/MeterWindow.h"
#include "support/RecordingDialogs.h"
#include "support/WaitUntil.h"
#include "viewer/GapRule.h"
#include "viewer/RunChart.h"
#include "viewer/RunIntervals.h"
#include "viewer/RunListModel.h"
#include "viewer/RunStatistics.h"
#include "viewer/RunTexts.h"
#include "viewer/RunsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
const QDateTime start(QDate(2026, 12, 24), QTime(9, 0, 0), QTimeZone(3600));

class RunsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(journal::folder()));
        older = journal::folder() + u'/' + journal::fileName(start, MeasureMode::Ph, 1);
        newer = journal::folder() + u'/' + journal::fileName(start.addSecs(3600), MeasureMode::Mv, 1);
        writeFile(older, journalBytes(MeasureMode::Ph, drifting(start, 720, 5)));
        // The newer one as journals are written now, naming each row's device; the
        // operator picked another port during it.
        std::vector<TestReading> readings = drifting(start.addSecs(3600), 10, 5);
        for (std::size_t i = 6; i < readings.size(); ++i) readings[i].device = u"/dev/ttyUSB1"_qs;
        writeFile(newer, journalBytes(MeasureMode::Mv, readings, true));
    }
    // Shows the window and waits for the run it opens first.
    void showAndWait()
    {
        QSignalSpy loaded(&window, &RunsWindow::runLoaded);
        window.show();
        ASSERT_TRUE(loaded.wait(10000));
    }
    void openAndWait(const QString& path)
    {
        QSignalSpy loaded(&window, &RunsWindow::runLoaded);
        window.openJournal(path);
        ASSERT_TRUE(loaded.wait(10000));
    }

    ScopedHome home;  // the Documents folder the export offers
    DataHome data;
    QString older, newer;
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    RunsWindow window{dialogs, viewer};
};

TEST_F(RunsWindowTest, EveryControlIsNamedForScreenReaders)
{
    showAndWait();
    int named = 0;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
        const bool figure = qobject_cast<QLabel*>(w) && !w->objectName().isEmpty();
        if (!control && !figure) continue;
        if (w->parent() != nullptr && qobject_cast<QTableView*>(w->parentWidget())) continue;  // its viewport
        if (qobject_cast<QAbstractScrollArea*>(w->parentWidget())) continue;
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
        ++named;
    }
    EXPECT_GT(named, 20);
}

TEST_F(RunsWindowTest, ListsTheRunsNewestFirstAndOpensTheNewest)
{
    showAndWait();
    ASSERT_EQ(window.model->rowCount(), 2);
    EXPECT_EQ(window.model->run(0).path, QFileInfo(newer).absoluteFilePath());
    ASSERT_NE(window.shownRun(), nullptr);
    EXPECT_EQ(window.shownRun()->rows.size(), 10u);
    EXPECT_EQ(window.figure(0, 0), u"10"_qs);
    EXPECT_EQ(window.noteLabel->text(), u"Device: /dev/ttyUSB0, then /dev/ttyUSB1."_qs);
    const auto device = [&](int row) {
        return window.model->data(window.model->index(row, RunListModel::Device), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(device(0), u"/dev/ttyUSB0, then /dev/ttyUSB1"_qs);
    EXPECT_EQ(device(1), u"not recorded"_qs);
    EXPECT_TRUE(window.folderLabel->text().contains(QDir::toNativeSeparators(journal::folder())));

    QSignalSpy loaded(&window, &RunsWindow::runLoaded);
    window.list->selectRow(1);
    ASSERT_TRUE(loaded.wait(10000));
    const JournalRun* run = window.shownRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->rows.size(), 720u);
    const RunStatistics s = runStatistics(run->rows);
    EXPECT_EQ(window.figure(0, 0), u"720"_qs);
    EXPECT_EQ(window.figure(0, 1), QString::number(s.min, 'f', 2) + u" pH"_qs);
    EXPECT_EQ(window.figure(0, 3), QString::number(s.mean, 'f', 4) + u" pH"_qs);
    EXPECT_TRUE(window.figure(0, 6).endsWith(u"at 2026-12-24 09:00:00"_qs))
        << window.figure(0, 6).toStdString();
    EXPECT_EQ(window.figure(1, 0), u"720"_qs) << "the whole run is in view";
}

TEST_F(RunsWindowTest, TheChartZoomsAndPansWithTheKeysAndTheSpanHasItsFigures)
{
    openAndWait(older);
    RunChart* chart = window.chart;
    const double whole = chart->viewTo() - chart->viewFrom();
    EXPECT_DOUBLE_EQ(whole, 719 * 5);
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(chart->viewTo() - chart->viewFrom(), whole / 2);
    const double from = chart->viewFrom();
    QTest::keyClick(chart, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(chart->viewFrom(), from + whole / 8);
    QTest::keyClick(chart, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(chart->viewTo() - chart->viewFrom(), whole);
    QTest::keyClick(chart, Qt::Key_Plus);
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(chart->viewTo() - chart->viewFrom(), whole);

    QTest::keyClick(chart, Qt::Key_Plus);
    QTest::keyClick(chart, Qt::Key_Plus);
    ASSERT_TRUE(waitUntil(
        [&] {
            return window.figure(1, 0) ==
                   QString::number(
                       spanStatistics(window.shownRun()->rows, chart->viewFrom(), chart->viewTo()).count);
        },
        3000));
    EXPECT_LT(window.figure(1, 0).toInt(), 200);
    window.fullRangeButton->click();
    EXPECT_TRUE(chart->fullRange());
    EXPECT_FALSE(chart->grab().isNull());
}

TEST_F(RunsWindowTest, ARunInTenthsShownInFahrenheitIsShownAsTheMeterShowedIt)
{
    std::vector<TestReading> readings = drifting(start, 40, 5);
    for (TestReading& r : readings) {
        r.value = std::round(r.value * 10) / 10;
        r.decimals = 1;
        r.fahrenheit = true;
    }
    const QString path = QDir(data.path()).filePath(u"tenths.csv"_qs);
    writeFile(path, journalBytes(MeasureMode::Ph, readings));
    window.resize(1000, 800);
    showAndWait();
    openAndWait(path);
    ASSERT_NE(window.shownRun(), nullptr);
    const QRegularExpression oneDecimal(u"^-?\\d+\\.\\d pH$"_qs);
    EXPECT_TRUE(oneDecimal.match(window.figure(0, 1)).hasMatch()) << window.figure(0, 1).toStdString();
    EXPECT_TRUE(oneDecimal.match(window.figure(1, 2)).hasMatch()) << window.figure(1, 2).toStdString();
    EXPECT_TRUE(QRegularExpression(u"^-?\\d+\\.\\d{3} pH$"_qs).match(window.figure(0, 3)).hasMatch())
        << "the mean two digits finer: " << window.figure(0, 3).toStdString();
    EXPECT_TRUE(window.figure(0, 9).endsWith(u"\u00B0F"_qs)) << window.figure(0, 9).toStdString();
    EXPECT_FALSE(window.figure(0, 9).contains(u"\u00B0C"_qs));

    // The pointer over the chart at the tenth reading's instant tells that reading.
    RunChart* chart = window.chart;
    const JournalRow tenth = window.shownRun()->rows[9];
    const double plotLeft = 64, plotWidth = chart->width() - 128;
    const double x = plotLeft + (static_cast<double>(tenth.at) - chart->viewFrom()) /
                                    (chart->viewTo() - chart->viewFrom()) * plotWidth;
    // The pointer's moves as the window system hands them to the chart (QTest's
    // move of the system's cursor reaches no window under Wine).
    const auto pointTo = [chart](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
    };
    pointTo(QPoint(static_cast<int>(std::lround(x)), chart->height() / 2));
    ASSERT_TRUE(chart->hoveredRow().has_value());
    EXPECT_EQ(*chart->hoveredRow(), 9u);
    const QString expected = u"SN 10: "_qs + QString::number(readings[9].value, 'f', 1) + u" pH, "_qs +
                             QString::number(readings[9].celsius * 1.8 + 32, 'f', 1) + u" \u00B0F ("_qs +
                             (readings[9].manual ? u"MTC"_qs : u"ATC"_qs) + u"), 2026-12-24 09:00:45"_qs;
    EXPECT_EQ(chart->hoverText(), expected);
    EXPECT_EQ(chart->toolTip(), expected);
    pointTo(QPoint(5, chart->height() / 2));
    EXPECT_FALSE(chart->hoveredRow().has_value()) << "left of the plot: no reading";
    EXPECT_FALSE(chart->grab().isNull());
}

TEST_F(RunsWindowTest, TheListShowsFiveRunsAndKeepsTheChosenOneInView)
{
    for (int i = 2; i < 40; ++i)
        writeFile(journal::folder() + u'/' + journal::fileName(start.addDays(-i), MeasureMode::Ph, 1),
                  journalBytes(MeasureMode::Ph, drifting(start.addDays(-i), 3, 5)));
    showAndWait();
    ASSERT_EQ(window.model->rowCount(), 40);
    const QRect viewport = window.list->viewport()->rect();
    EXPECT_EQ(window.list->rowAt(viewport.top() + 1), 0);
    EXPECT_GE(window.list->rowAt(viewport.bottom() - 1), 4) << "five runs before any dragging";
    EXPECT_LT(window.list->rowAt(viewport.bottom() - 1), 39);

    const QString oldest =
        journal::folder() + u'/' + journal::fileName(start.addDays(-39), MeasureMode::Ph, 1);
    QSignalSpy listed(window.model, &QAbstractItemModel::modelReset);
    openAndWait(oldest);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "opened" : "after F5");
        ASSERT_TRUE(listed.wait(5000) || !listed.isEmpty());
        listed.clear();
        const int row = window.model->rowOf(oldest);
        ASSERT_EQ(row, 39);
        EXPECT_EQ(window.list->currentIndex().row(), row);
        EXPECT_TRUE(window.list->selectionModel()->isRowSelected(row, {}));
        EXPECT_TRUE(viewport.intersects(window.list->visualRect(window.model->index(row, 0))))
            << "the chosen run in view";
        EXPECT_EQ(window.shownRun()->path, QFileInfo(oldest).absoluteFilePath()) << "nothing else opened";
        QTest::keyClick(&window, Qt::Key_F5);
    }
}

TEST_F(RunsWindowTest, ALiveRunWhollyInViewKeepsItsFirstReadingInView)
{
    const QString live =
        journal::folder() + u'/' + journal::fileName(start.addSecs(7200), MeasureMode::Ph, 1);
    writeFile(live, journalBytes(MeasureMode::Ph, drifting(start.addSecs(7200), 4, 5)));
    window.setLiveJournal(live, u"/dev/pts/9"_qs);
    showAndWait();
    ASSERT_EQ(window.shownRun()->path, QFileInfo(live).absoluteFilePath());
    const double first = static_cast<double>(window.shownRun()->rows.front().at);
    for (const int count : {12, 50}) {
        SCOPED_TRACE(count);
        writeFile(live, journalBytes(MeasureMode::Ph, drifting(start.addSecs(7200), count, 5)));
        window.liveRowsAppended();
        ASSERT_TRUE(waitUntil(
            [&] { return window.shownRun()->rows.size() == static_cast<std::size_t>(count); }, 5000));
        EXPECT_DOUBLE_EQ(window.chart->viewFrom(), first);
        EXPECT_DOUBLE_EQ(window.chart->viewTo(), static_cast<double>(window.shownRun()->rows.back().at));
        ASSERT_TRUE(waitUntil([&] { return window.figure(1, 0) == QString::number(count); }, 5000))
            << "In view: " << window.figure(1, 0).toStdString();
        for (int r = 0; r < RunsWindow::figureCount; ++r)
            EXPECT_EQ(window.figure(1, r), window.figure(0, r)) << "In view is Run: " << r;
    }
    // Zoomed into its end, the view follows the newest reading and lets the first go.
    window.chart->zoom(0.25, 1);
    writeFile(live, journalBytes(MeasureMode::Ph, drifting(start.addSecs(7200), 60, 5)));
    window.liveRowsAppended();
    ASSERT_TRUE(waitUntil([&] { return window.shownRun()->rows.size() == 60u; }, 5000));
    EXPECT_DOUBLE_EQ(window.chart->viewTo(), static_cast<double>(window.shownRun()->rows.back().at));
    EXPECT_GT(window.chart->viewFrom(), first);
}

TEST_F(RunsWindowTest, AJournalFolderThatCannotBeOpenedIsToldOnceNamingIt)
{
    showAndWait();
    const QString folder = QDir::toNativeSeparators(journal::folder());
    QTest::mouseClick(window.folderButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return viewer.shown.size() == 1; }, 5000));
    EXPECT_EQ(viewer.shown.front(), journal::folder());
    EXPECT_TRUE(dialogs.notices.isEmpty()) << "opened: nothing to tell";

    viewer.fails = Error{Error::Code::Other, u"no program is set to open it (xdg-open found none)"_qs};
    QTest::mouseClick(window.folderButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialogs.notices.isEmpty(); }, 5000));
    QTest::qWait(50);
    ASSERT_EQ(dialogs.notices.size(), 1) << "told once";
    EXPECT_EQ(dialogs.notices.front(),
              u"The journal folder "_qs + folder +
                  u" could not be opened: no program is set to open it (xdg-open found "
                  u"none).\nIts journals are there all the same."_qs);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "a notice, holding nothing up";

    // A folder that cannot be made is told as such, and nothing is asked to show it.
    const QString away = journal::folder() + u".away"_qs;
    ASSERT_TRUE(QDir().rename(journal::folder(), away));
    data.blockFolder();
    QTest::mouseClick(window.folderButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialogs.notices.size() == 2; }, 5000));
    EXPECT_TRUE(dialogs.notices.back().contains(u"could not be made"_qs))
        << dialogs.notices.back().toStdString();
    EXPECT_TRUE(dialogs.notices.back().contains(folder));
    EXPECT_EQ(viewer.shown.size(), 2);
    data.unblockFolder();
    ASSERT_TRUE(QDir().rename(away, journal::folder()));
}

// Tab-separated text as a spreadsheet program pastes it, read by Python's csv
// module: the rows of cells, as JSON.
QJsonArray pastedAsColumns(const QString& text, const QString& folder)
{
    const QString file = QDir(folder).filePath(u"clipboard.txt"_qs);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(text.toUtf8());
    out.close();
    const PythonRun python = runPython(
        u"import csv, json, sys\nprint(json.dumps(list(csv.reader(open(sys.argv[1], newline='', "
        u"encoding='utf-8'), dialect='excel-tab'))))\n"_qs,
        {pythonPath(file)});
    EXPECT_TRUE(python.error.isEmpty()) << python.error.toStdString();
    return QJsonDocument::fromJson(python.out).array();
}

TEST_F(RunsWindowTest, TheListAndTheStatisticsCopyAsColumnsWithTheirHeadings)
{
    showAndWait();
    ASSERT_EQ(window.model->rowCount(), 2);
    window.list->setFocus();
    window.list->selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window.list, Qt::Key_C, Qt::ControlModifier);
    QJsonArray rows = pastedAsColumns(QGuiApplication::clipboard()->text(), data.path());
    ASSERT_EQ(rows.size(), 3) << QGuiApplication::clipboard()->text().toStdString();
    for (int c = 0; c < RunListModel::ColumnCount; ++c) {
        EXPECT_EQ(rows[0][c].toString(),
                  window.model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(rows[r + 1][c].toString(), window.model->index(r, c).data().toString())
                << r << " " << c;
    }
    EXPECT_EQ(rows[1].toArray().size(), RunListModel::ColumnCount);
    EXPECT_EQ(window.shownRun()->path, window.model->run(0).path) << "selecting to copy opened nothing else";

    window.figuresPanel->setFocus();
    QTest::keyClick(window.figuresPanel, Qt::Key_C, Qt::ControlModifier);
    rows = pastedAsColumns(QGuiApplication::clipboard()->text(), data.path());
    ASSERT_EQ(rows.size(), RunsWindow::figureCount + 1);
    EXPECT_EQ(rows[0].toArray(), (QJsonArray{u"Figure"_qs, u"Run"_qs, u"In view"_qs}));
    for (int r = 0; r < RunsWindow::figureCount; ++r) {
        EXPECT_EQ(rows[r + 1][0].toString(), runtext::figureNames()[static_cast<std::size_t>(r)]);
        EXPECT_EQ(rows[r + 1][1].toString(), window.figure(0, r));
        EXPECT_EQ(rows[r + 1][2].toString(), window.figure(1, r));
    }
    EXPECT_EQ(rows[1][1].toString(), u"10"_qs);
}

TEST_F(RunsWindowTest, TheLiveRunGrowsInView)
{
    const QString live =
        journal::folder() + u'/' + journal::fileName(start.addSecs(7200), MeasureMode::Ph, 1);
    std::vector<TestReading> readings = drifting(start.addSecs(7200), 3, 5);
    writeFile(live, journalBytes(MeasureMode::Ph, readings));
    window.setLiveJournal(live, u"/dev/pts/9"_qs);
    showAndWait();
    ASSERT_EQ(window.model->rowCount(), 3);
    EXPECT_EQ(window.model->data(window.model->index(0, RunListModel::End), Qt::DisplayRole), u"running"_qs);
    EXPECT_EQ(window.model->data(window.model->index(0, RunListModel::Device), Qt::DisplayRole),
              u"/dev/pts/9"_qs);
    ASSERT_NE(window.shownRun(), nullptr);
    EXPECT_EQ(window.shownRun()->path, QFileInfo(live).absoluteFilePath());

    readings = drifting(start.addSecs(7200), 5, 5);
    writeFile(live, journalBytes(MeasureMode::Ph, readings));
    window.liveRowsAppended();  // as the logger tells it
    ASSERT_TRUE(waitUntil([&] { return window.shownRun()->rows.size() == 5u; }, 1000));
    ASSERT_TRUE(waitUntil([&] { return window.figure(0, 0) == u"5"_qs; }, 3000));
    EXPECT_EQ(window.model->data(window.model->index(0, RunListModel::Readings), Qt::DisplayRole), u"5"_qs);
    EXPECT_DOUBLE_EQ(window.chart->viewTo(), static_cast<double>(window.shownRun()->rows.back().at));
}

TEST_F(RunsWindowTest, AFileThatIsNotAJournalIsRefusedWithAMessage)
{
    const QString picture = QDir(data.path()).filePath(u"photo.csv"_qs);
    writeFile(picture, "\x89PNG\r\n");
    openAndWait(picture);
    EXPECT_EQ(window.shownRun(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().contains(u"cannot be opened as a run journal"_qs));
    EXPECT_TRUE(window.noteLabel->text().contains(u"photo.csv"_qs));
    EXPECT_FALSE(window.exportButton->isEnabled());

    const QString damaged = QDir(data.path()).filePath(u"damaged.csv"_qs);
    writeFile(damaged, journalBytes(MeasureMode::Ph, drifting(start, 4, 5)) + "5,garbage\r\n");
    openAndWait(damaged);
    ASSERT_NE(window.shownRun(), nullptr);
    EXPECT_EQ(window.shownRun()->rows.size(), 4u);
    EXPECT_TRUE(window.noteLabel->text().startsWith(u"1 line could not be read and was skipped: line 6"_qs))
        << window.noteLabel->text().toStdString();
}

TEST_F(RunsWindowTest, ExportsTheRunAndShowsWhereOrCancels)
{
    home.makeDocuments();
    openAndWait(older);
    window.exportRun();
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].presetPath,
              QDir(home.documents()).filePath(QFileInfo(older).completeBaseName() + u".xlsx"_qs));
    EXPECT_TRUE(window.statusLabel->text().contains(u"cancelled"_qs));

    const QString path = QDir(home.documents()).filePath(u"run.xlsx"_qs);
    dialogs.answer = path;
    QSignalSpy done(&window, &RunsWindow::exportDone);
    window.exportRun();
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(window.statusLabel->text(), u"Saved: "_qs + QDir::toNativeSeparators(path));
    const XlsxReadBack book(path);
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    EXPECT_EQ(book.rowCount(0), 721);

    // The line belongs to the run it was saved from.
    openAndWait(newer);
    EXPECT_EQ(window.statusLabel->text(), QString()) << "not the run that was saved";
    openAndWait(older);
    EXPECT_EQ(window.statusLabel->text(), u"Saved: "_qs + QDir::toNativeSeparators(path));

    dialogs.answer = QDir(home.documents()).filePath(u"gone/run.xlsx"_qs);
    window.exportRun();
    ASSERT_TRUE(done.wait(30000));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().startsWith(u"The run could not be exported: "_qs));
    EXPECT_TRUE(window.statusLabel->text().startsWith(u"Not saved: "_qs));
}

TEST_F(RunsWindowTest, ACancelInTheMiddleOfALongExportLeavesNoFile)
{
    home.makeDocuments();
    const QString big = QDir(data.path()).filePath(u"big.csv"_qs);
    writeFile(big, journalBytes(MeasureMode::Ph, drifting(start, 300000, 1), true));
    showAndWait();
    openAndWait(big);
    ASSERT_NE(window.shownRun(), nullptr);
    const QString path = QDir(home.documents()).filePath(u"big.xlsx"_qs);
    dialogs.answer = path;
    QSignalSpy done(&window, &RunsWindow::exportDone);
    window.exportRun();
    ASSERT_TRUE(window.cancelExportButton->isVisible());
    EXPECT_EQ(window.cancelExportButton->accessibleName(), u"Cancel the export"_qs);
    EXPECT_FALSE(window.exportButton->isEnabled());
    // Some readings written, and the window shows how many.
    ASSERT_TRUE(waitUntil([&] { return window.exportProgress->value() > 0 || !done.isEmpty(); }, 30000));
    ASSERT_TRUE(done.isEmpty()) << "the export ended before it could be cancelled";
    EXPECT_TRUE(window.statusLabel->text().contains(u" of 300000 readings"_qs))
        << window.statusLabel->text().toStdString();
    QTest::mouseClick(window.cancelExportButton, Qt::LeftButton);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(window.statusLabel->text(), u"Export cancelled: nothing was saved."_qs);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(QDir(home.documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList())
        << "neither the workbook nor its staged file";
    EXPECT_FALSE(window.cancelExportButton->isVisible());
    EXPECT_TRUE(window.exportButton->isEnabled());
}

#ifdef Q_OS_UNIX
TEST_F(RunsWindowTest, AFifoInTheFolderIsNoJournalAndNothingWaitsForIt)
{
    const QString fifo = QDir(data.path()).filePath(u"fifo"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = journal::folder() + u"/zz.csv"_qs;
    ASSERT_TRUE(QFile::link(fifo, link));
    showAndWait();
    ASSERT_EQ(window.model->rowCount(), 3);
    const int row = window.model->rowOf(link);
    ASSERT_GE(row, 0);
    EXPECT_EQ(window.model->data(window.model->index(row, RunListModel::Mode), Qt::DisplayRole),
              u"not a journal"_qs);
    EXPECT_TRUE(
        window.model->data(window.model->index(row, 0), Qt::ToolTipRole).toString().contains(u"FIFO"_qs));
    ASSERT_NE(window.shownRun(), nullptr) << "the newest run opened all the same";

    openAndWait(link);
    EXPECT_EQ(window.shownRun(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().contains(u"it is a FIFO, not a regular file"_qs))
        << dialogs.messages.front().toStdString();
}
#endif

TEST_F(RunsWindowTest, TheJournalInViewReplacedIsReadAfreshWithANoteNeverMerged)
{
    const QString live =
        journal::folder() + u'/' + journal::fileName(start.addSecs(7200), MeasureMode::Ph, 1);
    writeFile(live, journalBytes(MeasureMode::Ph, drifting(start.addSecs(7200), 50, 5)));
    window.setLiveJournal(live, u"/dev/pts/3"_qs);
    showAndWait();
    ASSERT_NE(window.shownRun(), nullptr);
    ASSERT_EQ(window.shownRun()->path, QFileInfo(live).absoluteFilePath());
    ASSERT_EQ(window.shownRun()->rows.size(), 50u);

    // Another, bigger journal, of a run three years before, takes its name.
    const QDateTime earlier = start.addDays(-1254);
    const QString other = live + u".new"_qs;
    writeFile(other, journalBytes(MeasureMode::Ph, drifting(earlier, 100, 5)));
    ASSERT_TRUE(QFile::remove(live));
    ASSERT_TRUE(QFile::rename(other, live));
    window.liveRowsAppended();
    ASSERT_TRUE(waitUntil(
        [&] { return window.noteLabel->text().contains(u"was replaced by another file"_qs); }, 10000))
        << window.noteLabel->text().toStdString();
    EXPECT_TRUE(window.noteLabel->text().contains(u"read afresh"_qs));
    const JournalRun* run = window.shownRun();
    ASSERT_EQ(run->rows.size(), 100u) << "that file alone, nothing of the one before";
    EXPECT_EQ(run->rows.front().at, earlier.toSecsSinceEpoch());
    EXPECT_EQ(window.figure(0, 0), u"100"_qs);
    EXPECT_EQ(window.figure(0, 8), runtext::durationText(5)) << "no gap of years between two files";
    EXPECT_DOUBLE_EQ(window.chart->viewFrom(), static_cast<double>(earlier.toSecsSinceEpoch()));
}

TEST_F(RunsWindowTest, ValuesNoMeterGivesAreCountedNeverShown)
{
    QByteArray bytes = journalBytes(MeasureMode::Ph, drifting(start, 4, 5));
    const auto line = [](int sn, const QString& stamp, const char* reading,
                         const char* celsius) -> QByteArray {
        return QByteArray::number(sn) +
               ",12-24,09:00:30,7.00 pH,25.0\xC2\xB0"
               "C(ATC)," +
               stamp.toUtf8() + ',' + reading + ',' + celsius + ",ATC\r\n";
    };
    bytes += line(5, u"2026-12-24T09:00:25+01:00"_qs, "1e308", "25.0");
    bytes += line(6, u"9999-12-24T09:00:30+01:00"_qs, "7.00", "25.0");
    bytes += line(7, u"2026-12-24T09:00:35+01:00"_qs, "7.00", "1e308");
    bytes += line(8, u"2026-12-24T09:00:40+01:00"_qs, "-1e308", "25.0");
    const QString path = QDir(data.path()).filePath(u"foreign.csv"_qs);
    writeFile(path, bytes);
    openAndWait(path);
    ASSERT_NE(window.shownRun(), nullptr);
    EXPECT_EQ(window.shownRun()->rows.size(), 4u);
    EXPECT_TRUE(window.noteLabel->text().startsWith(
        u"4 lines could not be read and were skipped: line 6 (the reading 1e+308 pH is outside -2 to 16 pH), "
        "line 7 (its date is outside the years 1970 to 2100), line 8 (the temperature 1e+308 \u00B0C is outside"_qs))
        << window.noteLabel->text().toStdString();
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < RunsWindow::figureCount; ++r) {
            const QString text = window.figure(c, r);
            EXPECT_FALSE(text.contains(u"inf"_qs, Qt::CaseInsensitive) ||
                         text.contains(u"nan"_qs, Qt::CaseInsensitive))
                << text.toStdString();
            EXPECT_LT(text.size(), 60) << text.toStdString();
        }
    const RunStatistics good = runStatistics(window.shownRun()->rows);
    EXPECT_EQ(window.figure(0, 2), QString::number(good.max, 'f', 2) + u" pH"_qs)
        << "the maximum of the good rows";
}

TEST_F(RunsWindowTest, AWindowClosedInTheMiddleOfAnExportLeavesNoFile)
{
    home.makeDocuments();
    const QString big = QDir(data.path()).filePath(u"big.csv"_qs);
    writeFile(big, journalBytes(MeasureMode::Ph, drifting(start, 300000, 1), true));
    auto runs = std::make_unique<RunsWindow>(dialogs, viewer);
    QSignalSpy loaded(runs.get(), &RunsWindow::runLoaded);
    runs->openJournal(big);
    ASSERT_TRUE(loaded.wait(30000));
    dialogs.answer = QDir(home.documents()).filePath(u"big.xlsx"_qs);
    runs->exportRun();
    ASSERT_TRUE(waitUntil([&] { return runs->exportProgress->value() > 0; }, 30000));
    runs.reset();
    // The export stops on its own and takes its staged file away.
    EXPECT_TRUE(waitUntil(
        [&] {
            return QDir(home.documents())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty();
        },
        10000))
        << QDir(home.documents())
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
}

TEST(MainWindowRuns, CtrlROpensTheRunsWindowAndLoggingGoesOn)
{
    DataHome data;
    const QDateTime t0(QDate(2026, 12, 24), QTime(10, 0, 0));
    MeterWindow w(t0);
    w.form.show();
    const Reading reading{MeasureMode::Ph,  700, Resolution::Hundredths, 250, Compensation::Automatic,
                          TempUnit::Celsius};
    w.tickAt(t0.addSecs(1), reading);
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    QTest::keyClick(&w.form, Qt::Key_R, Qt::ControlModifier);
    RunsWindow* runs = w.form.runsWindow();
    ASSERT_NE(runs, nullptr);
    EXPECT_TRUE(runs->isVisible());
    EXPECT_EQ(runs->windowTitle(), u"Runs"_qs);
    // The first readings come with the window open: the live run comes into view.
    for (int s = 2; s <= 30; ++s) w.tickAt(t0.addSecs(s), reading);
    ASSERT_TRUE(waitUntil([&] { return runs->shownRun() != nullptr; }, 10000));
    EXPECT_EQ(runs->model->data(runs->model->index(0, RunListModel::End), Qt::DisplayRole), u"running"_qs);
    ASSERT_EQ(data.journals().size(), 1);
    EXPECT_EQ(data.eventFiles(), eventsOf(data.journals()));
    const auto logged = static_cast<std::size_t>(journalText(data.journals().front()).count('\n') - 1);
    EXPECT_GE(logged, 5u) << "the tick went on logging with the Runs window open";
    ASSERT_TRUE(waitUntil([&] { return runs->shownRun()->rows.size() == logged; }, 5000));
    EXPECT_EQ(w.form.geometry().size(), QSize(895, 847)) << "the main window keeps its size";
}
}  // namespace

namespace {
TEST(MainWindowRuns, TheRunChartKnowsEachIntervalTheLoggerRecorded)
{
    DataHome data;
    const QDateTime t0(QDate(2026, 12, 24), QTime(10, 0, 0));
    MeterWindow w(t0);
    const Reading reading{MeasureMode::Ph,  700, Resolution::Hundredths, 250, Compensation::Automatic,
                          TempUnit::Celsius};
    int second = 0;
    const auto runFor = [&](int seconds) {
        for (int s = 0; s < seconds; ++s) w.tickAt(t0.addSecs(++second), reading);
    };
    runFor(50);  // ten readings at 5 s
    w.form.logger().setInterval(60);
    runFor(185);  // three at a minute
    w.form.logger().setInterval(2);
    w.form.logger().setInterval(1);  // set twice before the next reading
    runFor(10);
    ASSERT_EQ(data.journals().size(), 1);
    const QString journal = data.journals().front();
    const std::vector<IntervalFrom> intervals = recordedIntervals(journal);
    ASSERT_EQ(intervals.size(), 4u);
    EXPECT_EQ(intervals[0].afterReadings, 0);
    EXPECT_DOUBLE_EQ(intervals[0].seconds, 5);
    EXPECT_EQ(intervals[1].afterReadings, 10);
    EXPECT_DOUBLE_EQ(intervals[1].seconds, 60);
    EXPECT_EQ(intervals[3].afterReadings, 13);
    EXPECT_DOUBLE_EQ(intervals[3].seconds, 1);

    JournalReader reader(journal);
    ASSERT_EQ(reader.readMore(), std::nullopt);
    const RunRows& rows = reader.run().rows;
    ASSERT_GE(rows.size(), 20u);
    const GapRule rule = GapRule::of(rows, intervals, 0);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto step = static_cast<double>(rows.timeLine(r) - rows.timeLine(r - 1));
        EXPECT_LE(step, rule.into(r)) << "no gap was logged: row " << r;
    }
    EXPECT_DOUBLE_EQ(rule.into(5), 8.5);
    EXPECT_DOUBLE_EQ(rule.into(13), 91) << "into the first reading after the changes: the longest of them";
    EXPECT_DOUBLE_EQ(rule.into(15), 2.5);
}
}  // namespace

namespace {
// The top-level widget of a kind that is showing now, if any.
template <typename Widget>
Widget* showing()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Widget*>(w); found && found->isVisible()) return found;
    return nullptr;
}

TEST(MainWindowRuns, TheRunsWindowIsAWindowOfItsOwnWithItsDialogsInFrontOfIt)
{
    DataHome data;
    ScopedHome home;
    const QDateTime t0(QDate(2026, 12, 24), QTime(10, 0, 0));
    ASSERT_TRUE(QDir().mkpath(journal::folder()));
    const QString journalPath =
        journal::folder() + u'/' + journal::fileName(t0.addDays(-1), MeasureMode::Ph, 1);
    writeFile(journalPath, journalBytes(MeasureMode::Ph, drifting(t0.addDays(-1), 20, 5)));
    QtDialogs runsDialogs;
    MeterWindow w(t0);
    w.form.setRunsDialogs(runsDialogs, [&runsDialogs](QWidget* runs) { runsDialogs.setParent(runs); });
    w.form.show();
    w.form.openRuns();
    RunsWindow* runs = w.form.runsWindow();
    ASSERT_NE(runs, nullptr);
    ASSERT_TRUE(waitUntil([&] { return runs->shownRun() != nullptr; }, 10000));
    EXPECT_EQ(runs->parentWidget(), nullptr) << "no child of the main window";
    ASSERT_NE(runs->windowHandle(), nullptr);
    EXPECT_EQ(runs->windowHandle()->transientParent(), nullptr)
        << "owned by no window: its own taskbar button";

    // Its save dialog stands in front of it, not of the main window.
    runs->exportRun();
    auto* save = showing<QFileDialog>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->parentWidget(), runs);
    ASSERT_NE(save->windowHandle(), nullptr);
    EXPECT_EQ(save->windowHandle()->transientParent(), runs->windowHandle());
    save->reject();
    ASSERT_TRUE(waitUntil([&] { return runs->statusLabel->text().contains(u"cancelled"_qs); }, 5000));

    // So does its message, and the main window is not raised over it.
    QWidget* messageParent = nullptr;
    QWindow* messageOwner = nullptr;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messageParent = box->parentWidget();
            messageOwner = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            box->accept();
        }
    });
    closer.start();
    const QString bad = QDir(data.path()).filePath(u"photo.csv"_qs);
    writeFile(bad, "\x89PNG\r\n");
    QSignalSpy loaded(runs, &RunsWindow::runLoaded);
    runs->openJournal(bad);
    ASSERT_TRUE(waitUntil([&] { return messageParent != nullptr; }, 10000));
    EXPECT_EQ(messageParent, runs);
    EXPECT_EQ(messageOwner, runs->windowHandle());
    EXPECT_TRUE(w.dialogs.messages.isEmpty()) << "nothing shown by the main window's dialogs";
}
}  // namespace
