// The chart in the whole window, driven as a day of work would: a meter on a
// pseudo-terminal, the tick handler once a (fake) second.

#include "base/Dialogs.h"
#include "base/Viewer.h"
#include "chart/ChartMapping.h"
#include "chart/ChartView.h"
#include "meter/FrameEncoder.h"
#include "meter/MeasureMode.h"
#include "shell/Form1.h"
#include "support/ComDevices.h"
#include "support/FakeClock.h"
#include "support/Form1Probe.h"
#include "support/Pty.h"
#include "support/QtPrinters.h"
#include "support/RecordingDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A pH frame: 0.01 pH counts, the temperature in tenths of °C, ATC.
QByteArray phFrame(int hundredths, int tenthsCelsius)
{
    return encodeFrame(Reading{MeasureMode::Ph, hundredths, Resolution::Hundredths,
                               static_cast<std::int16_t>(tenthsCelsius), Compensation::Automatic,
                               TempUnit::Celsius})
        .value();
}

class WindowRun : public ::testing::Test {
protected:
    ComDevices devices;
    void SetUp() override
    {
        devices.set(1, meter.slavePath());
        form = std::make_unique<Form1>(clock, dialogs, viewer);
        ui = std::make_unique<Form1Probe>(*form);
        ui->Timer1.stop();  // the test is the timer
        form->Form_Load();
        ASSERT_TRUE(ui->MSComm1.isOpen());
    }
    void TearDown() override
    {
        ui.reset();  // the probe never outlives its window
        form.reset();
    }
    // The meter's frame reaches the port's receive buffer.
    void send(const QByteArray& frame)
    {
        ASSERT_TRUE(meter.write(frame));
        QTest::qWait(5);
    }
    void setInterval(const char16_t* hours, const char16_t* minutes, const char16_t* seconds)
    {
        ui->txtSqt[0]->setText(QString::fromUtf16(hours));
        ui->txtSqt[1]->setText(QString::fromUtf16(minutes));
        ui->txtSqt[2]->setText(QString::fromUtf16(seconds));
        QTest::keyClick(ui->txtSqt[2], Qt::Key_Return);
    }
    QString timeLabel(int i) const { return ui->Picture1->label(ChartElement::lblSX, i)->text(); }

    FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(20, 0, 0))};
    Pty meter;
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Probe> ui;
};

TEST_F(WindowRun, StartUpLabelsTheChartFromTheLoadTime)
{
    EXPECT_EQ(ui->state.startSeconds, 20 * 3600);
    EXPECT_EQ(ui->state.timeScale, 1);
    EXPECT_EQ(timeLabel(0), u"20:00:00");
    EXPECT_EQ(timeLabel(1), u"20:00:05");
    EXPECT_EQ(timeLabel(6), u"20:00:30");
    EXPECT_EQ(ui->Picture1->label(ChartElement::lblSY, 4)->text(), u"15.00");
    EXPECT_EQ(ui->Picture1->geometry(), QRect(16, 8, 867, 619));
    EXPECT_EQ(ui->Picture1->objectName(), u"Picture1");
}

TEST_F(WindowRun, RunAcrossMidnightAndPastNineHoursKeepsPlottingAndDoubling)
{
    setInterval(u"0", u"1", u"0");
    ASSERT_EQ(ui->state.intervalSeconds, 60);
    const int runSeconds = 9 * 3600 + 40 * 60;  // to 05:40 the next morning
    int logged = 0;
    for (int s = 1; s <= runSeconds; ++s) {
        clock.advance(1);
        const bool sampling = ui->state.tickCount + 1 >= 60;
        if (sampling) send(phFrame(700 + static_cast<int>(300 * std::sin(s / 3000.0)), 250));
        form->Timer1_Timer();
        if (sampling) {
            ASSERT_EQ(ui->state.sampleNo, ++logged + 1) << "no row logged at second " << s;
        }
        // The span covers the run at every tick.
        ASSERT_LE(s, 30 * ui->state.timeScale) << "at second " << s;
    }
    EXPECT_EQ(logged, runSeconds / 60);
    EXPECT_EQ(ui->state.timeScale, 2048);
    EXPECT_EQ(ui->grid.text(logged, 1), u"03-08");
    EXPECT_EQ(ui->grid.text(logged, 2), u"05:40:00");
    // 5 x 2048 s = 2:50:40 a label; the one past midnight reads hour 24.
    EXPECT_EQ(timeLabel(0), u"20:00:00");
    EXPECT_EQ(timeLabel(1), u"22:50:40");
    EXPECT_EQ(timeLabel(2), u"25:41:20");
    EXPECT_EQ(timeLabel(3), u"4:32:00");

    // One red trace without a gap from the left axis to the last reading, midnight included.
    const QImage image = ui->Picture1->grab().toImage();
    const int lastColumn =
        static_cast<int>(std::lround(chartmap::timeX(runSeconds, 0, ui->state.timeScale) / 15.0));
    const int midnightColumn = static_cast<int>(std::lround(chartmap::timeX(4 * 3600, 0, 2048) / 15.0));
    ASSERT_LT(midnightColumn, lastColumn);
    const auto redIn = [&](int x) {
        for (int y = 100; y < 570; ++y)
            if (image.pixelColor(x, y) == QColor(255, 0, 0)) return true;
        return false;
    };
    for (int x = 41; x <= lastColumn - 2; ++x) EXPECT_TRUE(redIn(x)) << "column " << x;
    for (int x = lastColumn + 3; x < image.width(); ++x) EXPECT_FALSE(redIn(x)) << "column " << x;
}

}  // namespace
