// A run's record in the Runs window offscreen: details entered for a past run
// become dated entries chained onto its events file (a journal from before
// fingerprints gets one; a record that is not as written takes none), the live
// run's details stay the main window's and its proof follows it as it grows,
// and the report: from Report… in the window, and for a run of days with its
// events over pages.

#include "JournalFiles.h"
#include "acquisition/DataHome.h"
#include "acquisition/Fingerprint.h"
#include "acquisition/JournalFormat.h"
#include "export/ScopedHome.h"
#include "support/ErrorPrinter.h"
#include "support/FakeClock.h"
#include "support/JournalText.h"
#include "support/MeterWindow.h"
#include "support/ProgramRun.h"
#include "support/RecordedRun.h"
#include "support/WaitUntil.h"
#include "viewer/DetailsForm.h"
#include "viewer/RecordView.h"
#include "viewer/RunReport.h"
#include "viewer/RunsWindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
const QString varnel = QStringLiteral(VARNEL_EXE);

QString fingerprintIn(const QString& text)
{
    return QRegularExpression(u"[0-9a-f]{64}"_qs).match(text).captured(0);
}

class RecordWindow : public ::testing::Test {
protected:
    // Opens the journal and waits for its rows and its record.
    void open(const QString& path)
    {
        window.openJournal(path);
        ASSERT_TRUE(waitUntil(
            [&] {
                return window.shownRun() && window.shownRecord().path == QFileInfo(path).absoluteFilePath();
            },
            10000));
    }
    // Types into a detail's field of the Details page and presses Enter.
    void enter(RunEvent::Kind kind, const QString& text)
    {
        QLineEdit* field = window.recordView->details->field(kind);
        window.show();
        QApplication::setActiveWindow(&window);  // the offscreen platform leaves activation to the test
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Until the record shown holds an event of `kind` with `details`.
    bool shownWith(const QString& name, const QString& details)
    {
        return waitUntil(
            [&] {
                for (const RecordedEvent& e : window.shownRecord().record.events)
                    if (e.name == name && e.details == details) return true;
                return false;
            },
            10000);
    }

    ScopedHome home;
    DataHome data;
    FakeClock clock{QDateTime(QDate(2026, 12, 27), QTime(9, 30, 0))};
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    RunsWindow window{dialogs, viewer};
};

// Details entered for a run that is over are added to its events file, dated
// now, chained on: the run stays as written, with a new final fingerprint.
TEST_F(RecordWindow, APastRunTakesDetailsAsDatedEntries)
{
    QString journal;
    {
        RecordedRun run;
        run.every(25, "<6A8C08FA>");
        journal = run.finish();
    }
    const QString before =
        fingerprintIn(QString::fromLocal8Bit(runProgram(varnel, {u"--verify"_qs, journal}).out));
    window.setClock(clock);
    open(journal);
    EXPECT_FALSE(window.recordView->details->field(RunEvent::Kind::Sample)->isReadOnly());
    enter(RunEvent::Kind::Sample, u"Buffer 4, lot 9"_qs);
    enter(RunEvent::Kind::LowerLimit, u"6.9"_qs);
    ASSERT_TRUE(shownWith(u"Lower limit"_qs, u"6.9 pH"_qs));

    const QStringList lines =
        QString::fromUtf8(journalText(journal::eventsPath(journal))).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(
        lines.mid(lines.size() - 2),
        (QStringList{
            QString::number(lines.size() - 2) + u",2026-12-27T09:30:00+00:00,Sample,\"Buffer 4, lot 9\",5"_qs,
            QString::number(lines.size() - 1) + u",2026-12-27T09:30:00+00:00,Lower limit,6.9 pH,5"_qs}))
        << lines.join(u'|').toStdString();
    const ProgramRun verify = runProgram(varnel, {u"--verify"_qs, journal});
    EXPECT_EQ(verify.status, 0) << verify.out.toStdString();
    EXPECT_NE(fingerprintIn(QString::fromLocal8Bit(verify.out)), before) << "the record grew";
    EXPECT_EQ(fingerprintIn(window.recordView->proofLabel->text()),
              fingerprintIn(QString::fromLocal8Bit(verify.out)));
    EXPECT_TRUE(window.recordView->history->toPlainText().contains(
        u"2026-12-27 09:30:00  Sample: Buffer 4, lot 9"_qs))
        << window.recordView->history->toPlainText().toStdString();
}

// A journal from before fingerprints gets an events file for its details; a
// record that is not as Varnel wrote it takes no entry, and says why.
TEST_F(RecordWindow, OnlyARecordAsWrittenTakesEntries)
{
    const QDateTime start(QDate(2026, 12, 24), QTime(9, 0, 0), QTimeZone(3600));
    const QString old = journal::folder() + u"/old.csv"_qs;
    QDir().mkpath(journal::folder());
    writeFile(old, journalBytes(MeasureMode::Ph, drifting(start, 20, 5)));
    window.setClock(clock);
    open(old);
    enter(RunEvent::Kind::Operator, u"B. Analyst"_qs);
    ASSERT_TRUE(shownWith(u"Operator"_qs, u"B. Analyst"_qs));
    const QByteArray created = journalText(journal::eventsPath(old));
    EXPECT_EQ(created,
              journal::bom() +
                  "No.,At,Event,Details,Readings\r\n1,2026-12-27T09:30:00+00:00,Operator,B. Analyst,20\r\n");
    EXPECT_TRUE(window.recordView->proofLabel->text().startsWith(u"Record: not fingerprinted"_qs));

    QString journal;
    {
        RecordedRun run;
        run.every(10, "<6A8C08FA>");
        journal = run.finish();
    }
    const QString events = journal::eventsPath(journal);
    QByteArray bytes = readChained(events);
    bytes.replace("Start,", "Started,");
    writeFile(events, bytes);
    open(journal);
    enter(RunEvent::Kind::Sample, u"S-9"_qs);
    ASSERT_TRUE(waitUntil([&] { return !window.recordView->details->problem->text().isEmpty(); }, 10000));
    EXPECT_TRUE(window.recordView->details->problem->text().contains(
        QFileInfo(events).fileName() + u" is not as Varnel wrote it (line 2 changed)"_qs))
        << window.recordView->details->problem->text().toStdString();
    QFile file(events);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes) << "nothing was added";
}

// The run being logged: its details are the main window's, and its proof
// follows it, its final fingerprint so far the journal's own.
TEST(LiveRecord, FollowsTheRunBeingLogged)
{
    DataHome data;
    const QDateTime t0(QDate(2026, 12, 24), QTime(10, 0, 0));
    MeterWindow w(t0);
    const Reading reading{MeasureMode::Ph,  700, Resolution::Hundredths, 250, Compensation::Automatic,
                          TempUnit::Celsius};
    for (int s = 1; s <= 12; ++s) w.tickAt(t0.addSecs(s), reading);
    w.form.openRuns();
    RunsWindow* runs = w.form.runsWindow();
    ASSERT_NE(runs, nullptr);
    const auto shows = [&](const QByteArray& fingerprint) {
        return waitUntil(
            [&] {
                return fingerprintIn(runs->recordView->proofLabel->text()) ==
                       QString::fromLatin1(fingerprint);
            },
            10000);
    };
    ASSERT_TRUE(shows(w.form.logger().journal().fingerprint()))
        << runs->recordView->proofLabel->text().toStdString();
    EXPECT_TRUE(runs->recordView->proofLabel->text().contains(u"so far: the run is being logged"_qs));
    EXPECT_TRUE(runs->recordView->details->field(RunEvent::Kind::Sample)->isReadOnly());
    EXPECT_TRUE(runs->recordView->detailsNote->text().contains(u"main window's Run details"_qs));
    for (int s = 13; s <= 30; ++s) w.tickAt(t0.addSecs(s), reading);
    EXPECT_TRUE(shows(w.form.logger().journal().fingerprint())) << "it follows the run as it grows";
}

// Report… (Ctrl+P) saves the run in view as a PDF off the window's thread,
// with the final fingerprint the window shows.
TEST_F(RecordWindow, ReportSavesTheRunInView)
{
    QString journal;
    {
        RecordedRun run;
        run.every(30, "<6A8C08FA>");
        journal = run.finish();
    }
    open(journal);
    QTemporaryDir out;
    dialogs.answer = out.filePath(u"run.pdf"_qs);
    QSignalSpy done(&window, &RunsWindow::reportDone);
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(done.wait(20000));
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].filters, u"PDF file (*.pdf)"_qs);
    EXPECT_EQ(window.statusLabel->text(), u"Report saved: "_qs + QDir::toNativeSeparators(*dialogs.answer));
    const ProgramRun text = runProgram(u"pdftotext"_qs, {*dialogs.answer, u"-"_qs});
    ASSERT_EQ(text.status, 0);
    const QString fingerprint = fingerprintIn(window.recordView->proofLabel->text());
    ASSERT_FALSE(fingerprint.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(fingerprint));
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(u"page 1 of "_qs));
}

// A run of days stays readable: a chart for each day past the first, the
// events table continuing over pages under its headings, "page N of M" on each.
TEST(Report, ALongRunHasAChartPerDayAndItsEventsOverPages)
{
    QTemporaryDir dir;
    const QDateTime start(QDate(2026, 12, 24), QTime(9, 0, 0));
    const QString journal = dir.filePath(u"long.csv"_qs);
    writeFile(journal, journalBytes(MeasureMode::Ph, drifting(start, (2 * 24 + 12) * 60, 60), true));
    QStringList headings = journal::eventHeadings();
    QByteArray last = fingerprint::seed(journal::csvText(headings));
    QByteArray events = journal::bom() + journal::csvLine(headings);
    constexpr int eventCount = 300;
    for (int i = 1; i <= eventCount; ++i)
        events += journal::chainedLine({QString::number(i), isoStamp(start.addSecs(i * 700)), u"Note"_qs,
                                        u"note number "_qs + QString::number(i), QString::number(i * 11)},
                                       last);
    writeFile(journal::eventsPath(journal), events);

    ReportContent content;
    ASSERT_EQ(readReportContent(journal, start.addDays(4), content), std::nullopt);
    const QString pdf = dir.filePath(u"long.pdf"_qs);
    ASSERT_EQ(writeReport(content, pdf), std::nullopt);
    const ProgramRun info = runProgram(u"pdfinfo"_qs, {pdf});
    const int pages =
        QRegularExpression(u"Pages:\\s+(\\d+)"_qs).match(QString::fromUtf8(info.out)).captured(1).toInt();
    ASSERT_GT(pages, 5);
    int headed = 0;
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const ProgramRun text = runProgram(u"pdftotext"_qs, {u"-f"_qs, QString::number(p), u"-l"_qs,
                                                             QString::number(p), u"-raw"_qs, pdf, u"-"_qs});
        const QString page = QString::fromUtf8(text.out);
        EXPECT_TRUE(page.contains(u"page "_qs + QString::number(p) + u" of "_qs + QString::number(pages)))
            << "page " << p;
        if (page.contains(u"No. At Event Details Readings"_qs)) ++headed;
        all += page;
    }
    EXPECT_GE(headed, 2) << "the events' headings on each page they continue on";
    for (const QString& expected : QStringList{
             u"Day 1: 2026-12-24"_qs, u"Day 2: 2026-12-25"_qs, u"Day 3: 2026-12-26"_qs, u"note number 1"_qs,
             u"note number "_qs + QString::number(eventCount), u"Measured by:"_qs, u"Reviewed by:"_qs})
        EXPECT_TRUE(all.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(all.contains(u"Day 4:"_qs)) << "no chart for a day without readings";
}
}  // namespace
