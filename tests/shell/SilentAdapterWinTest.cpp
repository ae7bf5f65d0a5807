// A pulled adapter whose port Windows keeps open, its reads succeeding with
// nothing: once the port has been quiet past its limit, the window asks
// whether the port's name is still there, tells the adapter as gone (not as
// a meter that sends nothing), and takes it back by itself when it returns.

#include "../meter/FakeComm.h"
#include "shell/Form1.h"
#include "support/FakeClock.h"
#include "support/Form1Probe.h"
#include "support/RecordingDialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

TEST(SilentAdapter, IsFoundGoneAndReadAgainOnceBack)
{
    ASSERT_EQ(qEnvironmentVariable("VARNEL_COM1"), u"COM1"_qs);
    FakeComm comm;
    FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    Form1 form(clock, dialogs, viewer);
    Form1Probe ui(form);
    form.Form_Load();
    ui.Timer1.stop();  // the test is the timer
    ASSERT_TRUE(ui.MSComm1.isOpen());
    const auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(1);
            form.Timer1_Timer();
        }
    };
    comm.queue("<6A8C08FA>");
    tick(5);
    ASSERT_EQ(ui.state.sampleNo, 2);

    comm.setLookUp(ERROR_FILE_NOT_FOUND);  // pulled; its handle still reads nothing
    tick(40);
    ASSERT_FALSE(dialogs.portNotices.isEmpty());
    const QString notice = dialogs.portNotices.back();
    EXPECT_TRUE(notice.contains(u"the device went away"_qs)) << notice.toStdString();
    EXPECT_FALSE(notice.contains(u"nothing arrives"_qs)) << notice.toStdString();
    EXPECT_TRUE(dialogs.portNoticeShown);
    EXPECT_FALSE(ui.MSComm1.isOpen());
    EXPECT_TRUE(ui.MSComm1.retrying());

    comm.setLookUp(0);  // plugged in again
    tick(1);
    EXPECT_TRUE(ui.MSComm1.isOpen());
    EXPECT_FALSE(dialogs.portNoticeShown);
    comm.queue("<6A8C08FA>");
    tick(5);
    EXPECT_EQ(ui.state.sampleNo, 3);
}

}  // namespace
