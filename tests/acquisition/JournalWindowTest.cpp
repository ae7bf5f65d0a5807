// The journal inside the whole window: frames on a pseudo-terminal behind the
// real serial port, the real tick, grid and journal; only the clock, the
// dialogs and the viewer are stand-ins.

#include "DataHome.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/RunJournal.h"
#include "base/Viewer.h"
#include "shell/Form1.h"
#include "shell/QtDialogs.h"
#include "support/ComDevices.h"
#include "support/ExpectedFailures.h"
#include "support/FakeClock.h"
#include "support/Form1Probe.h"
#include "support/JournalText.h"
#include "support/Pty.h"
#include "support/RecordingDialogs.h"
#include "support/ScopedEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <memory>

namespace {
const QByteArray bom = "\xEF\xBB\xBF";

class NoViewer final : public Viewer {
public:
    void show(const QString&, const Failed&) override {}
};

class JournalWindow : public ::testing::Test {
protected:
    ComDevices devices;
    ScopedEnv login{"USERNAME", "lab"};  // the operator the run's record names
    void SetUp() override
    {
        devices.set(1, pty.slavePath());
        form = std::make_unique<Form1>(clock, dialogs, viewer);
        ui = std::make_unique<Form1Probe>(*form);
        ui->Timer1.stop();  // the test ticks by hand
        form->Form_Load();
        ASSERT_TRUE(ui->MSComm1.isOpen());
        // A reading on every tick, so each frame is logged as soon as it is in.
        ui->txtSqt[2]->setText(u"1"_qs);
        form->txtSqt_KeyDown(2, 13, {});
        ASSERT_EQ(ui->state.intervalSeconds, 1);
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << "no modal box holds up acquisition";
    }

    // The program closes: the probe goes with its window.
    void closeWindow()
    {
        ui.reset();
        form.reset();
    }

    // The meter sends one frame; ticks go on until the window has logged it.
    void logFrame(const char* frame)
    {
        clock.advance(5);
        const auto row = ui->state.sampleNo;
        const auto mode = ui->state.lastMode;
        ASSERT_TRUE(pty.write(frame));
        for (int tries = 0; tries < 300; ++tries) {
            QTest::qWait(10);
            form->Timer1_Timer();
            if (ui->state.sampleNo != row || ui->state.lastMode != mode) return;
        }
        FAIL() << "the window never logged " << frame;
    }

    DataHome home;
    Pty pty;
    FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 30, 0), QTimeZone(3600))};
    RecordingDialogs dialogs;
    NoViewer viewer;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Probe> ui;
    // The device the rows come from, as the journal names it: the port's own
    // description (the pseudo-terminal here, COM1 on Windows).
    QByteArray device() const { return ui->MSComm1.description().toUtf8(); }
};

TEST_F(JournalWindow, ModeChangeClosesTheRunsJournalCompleteAndStartsANewFile)
{
    logFrame("<6A8C08FA>");
    logFrame("<47F940FA>");
    const QStringList phRun = home.journals();
    ASSERT_EQ(phRun.size(), 1);

    logFrame("<073A08FA>");  // the meter is switched to mV
    logFrame("<07D008FA>");

    const QStringList files = home.journals();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], phRun[0]);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), u"2026-03-07_09-30-00_pH.csv");
    EXPECT_EQ(home.eventFiles(), eventsOf(files));
    EXPECT_EQ(
        journalText(files[0]),
        bom +
            "SN,Date,Time,Measure,Temp,Logged at,Reading (pH),Temperature (\u00B0C),Compensation,Device\r\n"
            "1,03-07,09:30:05,7.00 pH,25.0\u00B0C(ATC),2026-03-07T09:30:05+01:00,7.00,25.0,ATC," +
            device() +
            "\r\n"
            "2,03-07,09:30:10,4.1 pH,77.0\u00B0F(MTC),2026-03-07T09:30:10+01:00,4.1,25.0,MTC," +
            device() + "\r\n");
    EXPECT_FALSE(heldOpen(files[0]));
    EXPECT_FALSE(heldOpen(journal::eventsPath(files[0])));

    EXPECT_EQ(QFileInfo(files[1]).fileName(), u"2026-03-07_09-30-15_mV.csv");
    EXPECT_EQ(journalText(files[1]), bom +
                                         "SN,Date,Time,Measure,Logged at,Reading (mV),Device\r\n"
                                         "1,03-07,09:30:15,-150 mV,2026-03-07T09:30:15+01:00,-150," +
                                         device() +
                                         "\r\n"
                                         "2,03-07,09:30:20,0 mV,2026-03-07T09:30:20+01:00,0," +
                                         device() + "\r\n");
    EXPECT_TRUE(heldOpen(files[1]));
    EXPECT_TRUE(heldOpen(journal::eventsPath(files[1])));
    // Each run's record: its start with the port and interval, the operator,
    // what changed, and for the one that ended its end.
    EXPECT_EQ(journalText(journal::eventsPath(files[0])),
              bom +
                  "No.,At,Event,Details,Readings\r\n"
                  "1,2026-03-07T09:30:00+01:00,Start,\"COM1 (" +
                  device() +
                  "), interval 5 s\",0\r\n"
                  "2,2026-03-07T09:30:00+01:00,Operator,lab,0\r\n"
                  "3,2026-03-07T09:30:00+01:00,Interval changed,1 s,0\r\n"
                  "4,2026-03-07T09:30:15+01:00,End,a reading in the other measuring mode begins the next "
                  "run,2\r\n");
    EXPECT_EQ(journalText(journal::eventsPath(files[1])),
              bom +
                  "No.,At,Event,Details,Readings\r\n"
                  "1,2026-03-07T09:30:15+01:00,Start,\"COM1 (" +
                  device() +
                  "), interval 1 s\",0\r\n"
                  "2,2026-03-07T09:30:15+01:00,Operator,lab,0\r\n");
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

TEST_F(JournalWindow, UnwritableDataFolderIsToldOnceWhileLoggingGoesOnAndCaughtUpAfter)
{
    const ExpectedFailures expected(u"Run journal: "_qs);
    home.blockFolder();
    for (int i = 0; i < 3; ++i) logFrame("<6A8C08FA>");

    EXPECT_EQ(ui->state.sampleNo, 4);
    EXPECT_EQ(ui->grid.text(3, 3), u"7.00 pH");
    EXPECT_EQ(dialogs.notices.size(), 1);
    EXPECT_EQ(dialogs.showing().size(), 1);
    EXPECT_TRUE(home.journals().isEmpty());

    home.unblockFolder();
    logFrame("<47F940FA>");  // the next row brings the whole run
    ASSERT_EQ(home.journals().size(), 1);
    EXPECT_EQ(home.eventFiles(), eventsOf(home.journals()));
    const QByteArray run = journalText(home.journals()[0]);
    EXPECT_EQ(run.count("\r\n"), 1 + 4);
    EXPECT_TRUE(run.contains("\r\n1,03-07,09:30:05,7.00 pH,")) << run.toStdString();
    const QByteArray last =
        "\r\n4,03-07,09:30:20,4.1 pH,77.0\u00B0F(MTC),2026-03-07T09:30:20+01:00,4.1,25.0,MTC," + device() +
        "\r\n";
    EXPECT_TRUE(run.endsWith(last)) << run.toStdString();
    EXPECT_EQ(dialogs.notices.size(), 1);
    EXPECT_TRUE(dialogs.showing().isEmpty());
}

TEST_F(JournalWindow, ClosingTheWindowWritesTheRowsTheDiskRefusedOnceItHasRoom)
{
    const ExpectedFailures expected(u"Run journal: "_qs);
    home.blockFolder();
    for (int i = 0; i < 3; ++i) logFrame("<6A8C08FA>");
    ASSERT_TRUE(home.journals().isEmpty());

    home.unblockFolder();  // room again, but no row logged since: only the close can write them
    closeWindow();
    ASSERT_EQ(home.journals().size(), 1);
    EXPECT_EQ(home.eventFiles(), eventsOf(home.journals()));
    const QByteArray run = journalText(home.journals()[0]);
    EXPECT_EQ(run.count("\r\n"), 1 + 3);
    EXPECT_TRUE(run.contains("\r\n3,03-07,09:30:15,7.00 pH,")) << run.toStdString();
    // Its record ends when the program closes; the disk's trouble is in it.
    const QByteArray events = journalText(home.eventFiles()[0]);
    EXPECT_TRUE(events.contains(",2026-03-07T09:30:05+01:00,Journal refused by the disk,"))
        << events.toStdString();
    EXPECT_TRUE(events.contains(",2026-03-07T09:30:15+01:00,End,Varnel closed,3\r\n"))
        << events.toStdString();
}

TEST_F(JournalWindow, ClosingWhileTheDiskStillRefusesSaysSoAndEndsCleanly)
{
    const ExpectedFailures trouble(u"Run journal: "_qs);
    const ExpectedFailures closing(u"Run journal: the program closes with rows or events not on disk"_qs);
    home.blockFolder();
    logFrame("<6A8C08FA>");
    const qsizetype told = dialogs.notices.size();
    closeWindow();
    EXPECT_EQ(dialogs.notices.size(), told) << "no new box while the window goes";
    EXPECT_TRUE(home.journals().isEmpty());
    EXPECT_TRUE(home.eventFiles().isEmpty());
    home.unblockFolder();
}

TEST(JournalNotice, ShowsCaptionedVarnelWithoutHoldingUpTheCaller)
{
    QWidget window;
    QtDialogs dialogs;
    dialogs.setParent(&window);
    window.show();
    // A modal box would not return here until someone closed it.
    const Notice full = dialogs.notify(u"Varnel cannot write the run journal: No space left on device"_qs);
    EXPECT_TRUE(full);

    QPointer<QMessageBox> box = window.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->windowTitle(), u"Varnel");
    EXPECT_EQ(box->text(), u"Varnel cannot write the run journal: No space left on device");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The same trouble again raises the box on screen; other news gets its own.
    EXPECT_EQ(dialogs.notify(u"Varnel cannot write the run journal: No space left on device"_qs), full);
    EXPECT_EQ(window.findChildren<QMessageBox*>().size(), 1);
    const Notice gone = dialogs.notify(u"No readings: /dev/ttyUSB0: the device went away."_qs);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(gone == full);
    EXPECT_EQ(window.findChildren<QMessageBox*>().size(), 2);

    // A trouble that is over takes its own notice down and leaves the other one.
    dialogs.withdraw(full);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    const QList<QMessageBox*> left = window.findChildren<QMessageBox*>();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0]->text(), u"No readings: /dev/ttyUSB0: the device went away.");
    EXPECT_TRUE(left[0]->isVisible());

    QPointer<QMessageBox> other = left[0];
    other->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other.isNull());
    dialogs.withdraw(gone);  // already gone: nothing to do
}
}  // namespace
