// Runs of days through the whole window, local time Europe/Berlin: a meter on a
// pseudo-terminal sending a reading for every tick, the tick handler called
// once per step of a fake clock that moves on 30 seconds a step (the clock is
// all that is fake; no step waits). Ten days across the end of summer time,
// with the system clock put back an hour and forward a day on the way, and a
// day across the start of summer time. At every doubling the time labels are
// read back; after every tick the trace's newest point must not have moved back.

#include "base/Dialogs.h"
#include "base/Viewer.h"
#include "chart/ChartMapping.h"
#include "chart/ChartView.h"
#include "chart/ClockText.h"
#include "meter/FrameEncoder.h"
#include "shell/Form1.h"
#include "support/BerlinTime.h"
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
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

constexpr int stepSeconds = 30;

class LongRun : public ::testing::Test {
protected:
    void start(const QDateTime& at)
    {
        ports.set(1, meter.slavePath());
        startedAt = at;
        clock.set(at);
        ui.reset();
        form = std::make_unique<Form1>(clock, dialogs, viewer);
        ui = std::make_unique<Form1Probe>(*form);
        ui->Timer1.stop();  // the test is the timer
        form->Form_Load();
        ASSERT_TRUE(ui->MSComm1.isOpen());
        ui->txtSqt[2]->setText(u"1"_qs);
        QTest::keyClick(ui->txtSqt[2], Qt::Key_Return);
        ASSERT_EQ(ui->state.intervalSeconds, 1);
    }
    void TearDown() override
    {
        ui.reset();  // the probe never outlives its window
        form.reset();
    }

    // `ticks` steps of the clock, each with a reading; clockStep(i) is how far
    // the system clock is set on before step i beyond the step itself.
    void run(int ticks, const std::function<int(int)>& clockStep)
    {
        std::int64_t lastInstant = 0;
        double lastX = 0;
        std::int32_t lastScale = ui->state.timeScale;
        for (int i = 1; i <= ticks; ++i) {
            const double degrees = 25 + 5 * std::sin(i / 500.0);
            ASSERT_TRUE(
                meter.write(*encodeFrame(MeterValues{.ph = 7 + std::sin(i / 300.0), .tempC = degrees})));
            clock.advance(stepSeconds + clockStep(i));
            const std::int64_t rowsBefore = ui->state.sampleNo;
            form->Timer1_Timer();
            ASSERT_EQ(ui->state.sampleNo, rowsBefore + 1) << "no row logged at step " << i;

            const auto record = ui->grid.reading(ui->state.sampleNo - 1);
            ASSERT_TRUE(record.has_value());
            ASSERT_GE(record->instant, lastInstant) << "the time line ran back at step " << i;
            const std::int32_t scale = ui->state.timeScale;
            const double elapsed = static_cast<double>(record->instant - startedAt.toSecsSinceEpoch());
            const double x = chartmap::timeX(elapsed, 0, scale);
            if (scale == lastScale) {
                ASSERT_GE(x, lastX) << "the newest point moved back at step " << i;
            } else {
                ASSERT_EQ(scale, lastScale * 2) << "one doubling a tick at most";
                // A doubling is owed exactly when the run outgrew the span.
                ASSERT_GT(elapsed, chartmap::spanSeconds * lastScale)
                    << "a doubling nobody needed at step " << i;
                ++doublings;
                checkLabels();
            }
            if (scale == lastScale) {
                ASSERT_LE(elapsed, chartmap::spanSeconds * scale + stepSeconds + clockStep(i))
                    << "the span fell behind the run at step " << i;
            }
            lastInstant = record->instant;
            lastX = x;
            lastScale = scale;
        }
    }

    // The labels at the doubling: the first the run's start, each one the day
    // and local time at its tick, reading forward, whole inside its box.
    void checkLabels()
    {
        const std::int32_t scale = ui->state.timeScale;
        const bool days = chartmap::spanSeconds * scale > 86400;
        const auto text = [&](int i) { return ui->Picture1->label(ChartElement::lblSX, i)->text(); };
        EXPECT_EQ(text(0), startedAt.toString(u"H:mm:ss"_qs));
        std::int64_t before = -1;
        std::int64_t dayOfReader = 0;  // the day a reader counts to from the labels
        for (int i = 1; i < 7; ++i) {
            const QDateTime at = startedAt.addSecs(std::int64_t{5} * scale * i);
            const QString shown = text(i);
            std::int64_t read = 0;  // seconds from the start day's midnight, as the label reads
            if (days) {
                EXPECT_EQ(shown, u'd' + QString::number(startedAt.date().daysTo(at.date())) + u' ' +
                                     at.toString(u"HH:mm"_qs));
                const QStringList parts = shown.split(u' ');
                read = parts[0].sliced(1).toLongLong() * 86400 +
                       QTime::fromString(parts[1], u"HH:mm"_qs).msecsSinceStartOfDay() / 1000;
            } else {
                const clocktext::ClockResult parsed = clocktext::parseClockText(shown);
                EXPECT_TRUE(parsed.ok()) << shown.toStdString();
                std::int64_t hours = static_cast<std::int64_t>(parsed.parts.hours);
                if (hours >= 24) {
                    ++dayOfReader;
                    hours -= 24;
                }
                EXPECT_EQ(QTime(static_cast<int>(hours), static_cast<int>(parsed.parts.minutes),
                                parsed.parts.seconds),
                          at.time())
                    << shown.toStdString();
                read = dayOfReader * 86400 + hours * 3600 +
                       static_cast<std::int64_t>(parsed.parts.minutes) * 60 + parsed.parts.seconds;
            }
            EXPECT_GT(read, before) << "label " << i << " " << shown.toStdString() << " reads backwards";
            before = read;
            const QLabel* label = ui->Picture1->label(ChartElement::lblSX, i);
            EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width()) << shown.toStdString();
            EXPECT_TRUE(ui->Picture1->rect().contains(label->geometry())) << shown.toStdString();
        }
    }

    // The pixel column of a time counted from the run's start.
    int columnAt(double elapsed) const
    {
        return static_cast<int>(std::lround(chartmap::timeX(elapsed, 0, ui->state.timeScale) / 15.0));
    }

    // One red trace from the left axis to the newest reading, broken only
    // where no reading came for the seconds `skipped` (from, to) counts from
    // the start: a clock put forward is time gone by without readings.
    void expectTheTrace(std::optional<std::pair<double, double>> skipped = {})
    {
        const auto record = ui->grid.reading(ui->state.sampleNo - 1);
        const double elapsed = static_cast<double>(record->instant - startedAt.toSecsSinceEpoch());
        const QImage image = ui->Picture1->grab().toImage();
        const int lastColumn = columnAt(elapsed);
        const auto redIn = [&](int x) {
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) == QColor(255, 0, 0)) return true;
            return false;
        };
        const auto inGap = [&](int x) {
            return skipped && x > columnAt(skipped->first) + 2 && x < columnAt(skipped->second) - 2;
        };
        const auto nearGap = [&](int x) {
            return skipped && x >= columnAt(skipped->first) - 2 && x <= columnAt(skipped->second) + 2;
        };
        for (int x = 41; x <= lastColumn - 2; ++x) {
            if (inGap(x)) {
                ASSERT_FALSE(redIn(x)) << "column " << x << " lies in the stretch without readings";
            } else if (!nearGap(x)) {
                ASSERT_TRUE(redIn(x)) << "column " << x;
            }
        }
        for (int x = lastColumn + 3; x < 12600 / 15; ++x) ASSERT_FALSE(redIn(x)) << "column " << x;
    }

    BerlinTime zone;  // before the clock: its times are Berlin's
    FakeClock clock;
    ComDevices ports;
    Pty meter;
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Probe> ui;
    QDateTime startedAt;
    int doublings = 0;
};

TEST_F(LongRun, TenDaysAcrossTheEndOfSummerTimeWithClockSteps)
{
    start(QDateTime(QDate(2026, 10, 20), QTime(12, 0, 0)));
    constexpr int ticks = 10 * 86400 / stepSeconds;
    const int backAnHour = 19'000;  // 27 October, after the change
    const int aheadADay = 23'000;
    run(ticks, [&](int i) { return i == backAnHour ? -3600 : i == aheadADay ? 86400 : 0; });
    EXPECT_EQ(doublings, 15);  // 30 x 2^15 s is 11.4 days: the ten days and the day skipped
    EXPECT_EQ(ui->state.timeScale, 1 << 15);
    EXPECT_EQ(ui->state.sampleNo - 1, ticks);
    // The log keeps the local wall-clock time, steps and all.
    const std::int64_t last = ui->state.sampleNo - 1;
    EXPECT_EQ(ui->grid.text(last, 1), clock.now().toString(u"MM-dd"_qs));
    EXPECT_EQ(ui->grid.text(last, 2), clock.now().toString(u"HH:mm:ss"_qs));
    EXPECT_EQ(clock.now().offsetFromUtc(), 3600) << "the run ends in winter time";
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The day the clock skipped came without a reading: no line crosses it.
    expectTheTrace(std::pair{double(aheadADay - 1) * stepSeconds, double(aheadADay) * stepSeconds + 86400});
}

TEST_F(LongRun, ADayAcrossTheStartOfSummerTime)
{
    start(QDateTime(QDate(2026, 3, 29), QTime(0, 0, 0)));
    run(86400 / stepSeconds, [](int) { return 0; });
    EXPECT_EQ(ui->state.timeScale, 4096);  // 30 x 2048 s is 17 h: the day outgrew it once more
    EXPECT_EQ(ui->grid.text(ui->state.sampleNo - 1, 2), u"01:00:00") << "a day later, summer time";
    expectTheTrace();
}

}  // namespace
