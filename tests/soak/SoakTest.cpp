// Ten days at a one-second interval through the real window: frames on a
// pseudo-terminal behind the real serial port, a clock stepped one second a
// tick in Europe/Berlin's time, the meter switched between pH and mV at 06:00
// and 18:00. Across the midnights, the year end and the clocks going back and
// forward: no failure, every run's journal complete and exact, and memory that
// grows only with the log.

#include "DataHome.h"
#include "acquisition/JournalFormat.h"
#include "meter/FrameEncoder.h"
#include "shell/Form1.h"
#include "support/BerlinTime.h"
#include "support/ComDevices.h"
#include "support/FakeClock.h"
#include "support/Form1Probe.h"
#include "support/JournalText.h"
#include "support/Pty.h"
#include "support/RecordingDialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {
constexpr int secondsPerDay = 86400;

struct SoakCase {
    const char* name;
    QDate date;  // the start, local time in Europe/Berlin
    QTime time;
    int days;
};

void PrintTo(const SoakCase& c, std::ostream* os)
{
    *os << c.name;
}

// Resident memory of this process in KiB.
long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// "+01:00": written here by hand, apart from the program's own formatting.
QString offsetText(int seconds)
{
    const int minutes = std::abs(seconds) / 60;
    return QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

// A run as the journal must hold it: its file name and a digest of its bytes,
// with its first and last lines to show when they differ.
struct ExpectedRun {
    QString fileName;
    QCryptographicHash digest{QCryptographicHash::Sha256};
    qint64 rows = 0;
    QByteArray firstLines;
    QByteArray lastLine;

    void add(const QByteArray& line)
    {
        digest.addData(line);
        if (rows++ < 3) firstLines += line;
        lastLine = line;
    }
};

class Soak : public ::testing::TestWithParam<SoakCase> {
protected:
    void SetUp() override { devices.set(1, meter.slavePath()); }

    BerlinTime berlin;
    // Ten days of the window, not of the disk: the journal lives in memory,
    // where putting each of its 864 000 rows on the disk costs nothing.
    DataHome home{QDir(u"/dev/shm"_qs).exists() ? u"/dev/shm"_qs : QDir::tempPath()};
    Pty meter;
    ComDevices devices;
    RecordingDialogs dialogs;
    RecordingViewer viewer;
};

TEST_P(Soak, EveryRunsJournalIsCompleteAndExact)
{
    const SoakCase& c = GetParam();
    FakeClock clock(QDateTime(c.date, c.time));  // made once the time zone is set
    Form1 form(clock, dialogs, viewer);
    Form1Probe ui(form);
    ui.Timer1.stop();  // the test is the timer
    form.Form_Load();
    ASSERT_TRUE(ui.MSComm1.isOpen());
    ui.txtSqt[2]->setText(u"1"_qs);
    form.txtSqt_KeyDown(2, 13, {});
    ASSERT_EQ(ui.state.intervalSeconds, 1);

    std::vector<std::unique_ptr<ExpectedRun>> runs;
    std::optional<MeasureMode> mode;  // of the run going on; none before the first
    std::int64_t sn = 0;
    long baseline = 0;  // memory beside the log, once the program has settled in its second run
    long worstGrowth = 0;
    const auto beside = [&] { return residentKiB() - static_cast<long>(ui.grid.storageBytes() / 1024); };

    for (int s = 1; s <= c.days * secondsPerDay; ++s) {
        clock.advance(1);
        const QDateTime at = clock.now();
        const int hour = at.time().hour();
        const MeasureMode frameMode = hour >= 6 && hour < 18 ? MeasureMode::Mv : MeasureMode::Ph;
        if (frameMode != mode) {
            if (runs.size() == 2) baseline = beside();
            if (runs.size() > 2) worstGrowth = std::max(worstGrowth, beside() - baseline);
            mode = frameMode;
            sn = 0;
            auto run = std::make_unique<ExpectedRun>();
            run->fileName = at.toString(u"yyyy-MM-dd_HH-mm-ss") +
                            (frameMode == MeasureMode::Ph ? u"_pH.csv" : u"_mV.csv");
            run->add(frameMode == MeasureMode::Ph
                         ? "\xEF\xBB\xBFSN,Date,Time,Measure,Temp,Logged at,Reading (pH),"
                           "Temperature (\xC2\xB0"
                           "C),Compensation,Device\r\n"
                         : "\xEF\xBB\xBFSN,Date,Time,Measure,Logged at,Reading (mV),Device\r\n");
            runs.push_back(std::move(run));
        }
        // The meter's reading wanders; in pH mode hundredths of pH and tenths of degrees C.
        const int value = frameMode == MeasureMode::Ph ? 400 + s % 1000 : -500 + s % 1000;
        const int tenths = 150 + s % 200;
        const Reading reading{frameMode,
                              value,
                              Resolution::Hundredths,
                              static_cast<std::int16_t>(tenths),
                              Compensation::Automatic,
                              TempUnit::Celsius};
        const auto frame = encodeFrame(reading);
        ASSERT_TRUE(frame.has_value());
        ASSERT_TRUE(meter.write(*frame));
        form.Timer1_Timer();
        ASSERT_EQ(ui.state.sampleNo, ++sn + 1) << "no row at " << at.toString(Qt::ISODate).toStdString();

        const QString stamp = at.toString(u"yyyy-MM-ddTHH:mm:ss") + offsetText(at.offsetFromUtc());
        const QString measure = frameMode == MeasureMode::Ph
                                    ? QString::asprintf("%d.%02d", value / 100, value % 100)
                                    : QString::number(value);
        const QString celsius = QString::asprintf("%d.%d", tenths / 10, tenths % 10);
        QString line = QString::number(sn) + u',' + at.toString(u"MM-dd,HH:mm:ss") + u',' + measure +
                       (frameMode == MeasureMode::Ph ? u" pH," + celsius + u"\u00B0C(ATC)," : u" mV,"_qs) +
                       stamp + u',' + measure;
        if (frameMode == MeasureMode::Ph) line += u',' + celsius + u",ATC";
        runs.back()->add((line + u',' + meter.slavePath() + u"\r\n").toUtf8());

        if (s % 1000 == 0) QCoreApplication::processEvents();
    }

    const QStringList files = home.journals();
    ASSERT_EQ(files.size(), static_cast<qsizetype>(runs.size()));
    ASSERT_EQ(home.eventFiles(), eventsOf(files));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ExpectedRun& run = *runs[i];
        const QString& path = files[static_cast<qsizetype>(i)];
        EXPECT_EQ(QFileInfo(path).fileName(), run.fileName);
        // Every run's record starts with it; each but the running one ends with its rows counted.
        const QByteArray events = journalText(journal::eventsPath(path));
        EXPECT_TRUE(events.contains(",Start,")) << events.toStdString();
        if (i + 1 < runs.size()) {
            const QByteArray end = ",End,a reading in the other measuring mode begins the next run," +
                                   QByteArray::number(run.rows - 1) + "\r\n";
            EXPECT_TRUE(events.endsWith(end)) << events.toStdString();
        }
        const QByteArray bytes = journalText(path);
        if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) == run.digest.result()) continue;
        ADD_FAILURE() << run.fileName.toStdString() << " (" << run.rows - 1 << " rows) differs; it begins\n"
                      << bytes.left(run.firstLines.size()).toStdString() << "where\n"
                      << run.firstLines.toStdString() << "was due; it ends\n"
                      << bytes.right(run.lastLine.size()).toStdString() << "where\n"
                      << run.lastLine.toStdString() << "was due";
    }
    EXPECT_EQ(runs.size(), static_cast<std::size_t>(2 * c.days + 1));
    EXPECT_TRUE(dialogs.notices.isEmpty()) << dialogs.notices.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer keeps freed memory aside on purpose; without it, what
    // the program holds beside the log stays put from run to run.
    EXPECT_LT(worstGrowth, 16 * 1024) << "KiB grown beside the log since the second run";
#endif
    RecordProperty("memoryGrowthKiB", static_cast<int>(worstGrowth));
}

INSTANTIATE_TEST_SUITE_P(
    TenDays, Soak,
    ::testing::Values(SoakCase{"YearEnd", QDate(2026, 12, 27), QTime(12, 0, 0), 10},
                      // Clocks go back at 03:00 on 31 October 2027 and forward at 02:00 on 28 March 2027.
                      SoakCase{"ClocksGoBack", QDate(2027, 10, 26), QTime(12, 0, 0), 10},
                      SoakCase{"ClocksGoForward", QDate(2027, 3, 23), QTime(12, 0, 0), 10}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
