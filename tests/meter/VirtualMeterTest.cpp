// The virtual meter binary as a user runs it: what it puts on its line must be
// what it says it sent, and must decode to the values it was told to send.

#include "meter/Frame.h"
#include "meter/FrameEncoder.h"
#include "meter/MeasureMode.h"
#include "support/CaseName.h"
#include "support/Pty.h"
#include "support/QtPrinters.h"
#include "support/ReadingPrinter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <termios.h>
#include <unistd.h>

namespace {

using enum MeasureMode;
using enum Resolution;
using enum Compensation;
using enum TempUnit;

const QString meterPath = QStringLiteral(VARNEL_METER);
constexpr int rate = 50;  // frames per second in these runs: quick, and well within a pty's pace

// One line of the meter's --trace.
struct Traced {
    qint64 k = 0;
    QString values;    // "7.00 pH, 25.0 °C, ATC"
    QByteArray frame;  // as encoded
    QByteArray wire;   // as it went on the line (differs when garbled)
    QString fate;      // empty: sent as is; "garbled"; or why it was not sent
    bool sent() const { return fate.isEmpty() || fate == u"garbled"_qs; }
};

QByteArray unescape(const QString& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 3 < text.size() && text[i + 1] == u'x') {
            out += static_cast<char>(text.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            out += static_cast<char>(text[i].unicode());
        }
    }
    return out;
}

std::vector<Traced> parseTrace(const QByteArray& output)
{
    static const QRegularExpression line(
        uR"re(^frame (\d+) at [0-9.]+ s: (.+) -> (<[0-9A-F]{8}>)(?: garbled as "(.*)"| not sent: (.*))?$)re"_qs);
    std::vector<Traced> out;
    for (const QString& text : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        const auto m = line.match(text);
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        if (!m.hasMatch()) continue;
        Traced t;
        t.k = m.captured(1).toLongLong();
        t.values = m.captured(2);
        t.frame = m.captured(3).toLatin1();
        t.wire = t.frame;
        if (m.capturedLength(4) > 0) {
            t.fate = u"garbled"_qs;
            t.wire = unescape(m.captured(4));
        } else if (m.capturedLength(5) > 0) {
            t.fate = m.captured(5);
        }
        out.push_back(t);
    }
    return out;
}

// The reading the trace's values stand for. The display shows no pH resolution
// in mV mode, so the caller says which one the meter was set to.
std::optional<Reading> readingOfValues(const QString& values, Resolution resolutionInMv)
{
    static const QRegularExpression shape(
        uR"(^(-?\d+)(?:\.(\d+))? (pH|mV), (-?\d+)\.(\d) °C(?: \(shown (-?\d+\.\d) °F\))?, (ATC|MTC)$)"_qs);
    const auto m = shape.match(values);
    if (!m.hasMatch()) return std::nullopt;
    Reading r;
    r.mode = m.captured(3) == u"pH"_qs ? Ph : Mv;
    const QString digits = m.captured(1) + m.captured(2);
    r.value = digits.toInt();
    r.resolution = r.mode == Ph ? (m.captured(2).size() == 2 ? Hundredths : Tenths) : resolutionInMv;
    const QString whole = m.captured(4);
    r.tempValue = static_cast<std::int16_t>(QString(whole + m.captured(5)).toInt());
    r.unit = m.capturedLength(6) > 0 ? Fahrenheit : Celsius;
    r.compensation = m.captured(7) == u"MTC"_qs ? Manual : Automatic;
    if (r.unit == Fahrenheit && QString::number(r.tempValue * 0.18 + 32, 'f', 1) != m.captured(6))
        return std::nullopt;
    return r;
}

// Nothing when the bytes hold no frame: then it equals no reading.
std::optional<Reading> decodeWire(const QByteArray& wire)
{
    const auto body = extractFrameBody(QString::fromLatin1(wire));
    return body ? std::optional(decodeBody(*body)) : std::nullopt;
}

// The reading end of a line: a raw, non-blocking descriptor that follows the
// meter's link across pulled cables.
class LineReader {
public:
    explicit LineReader(QString path) : path_(std::move(path)) {}
    ~LineReader() { close(); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Reads what is there, waiting up to 10 ms; reopens the path when the line went away.
    void pump()
    {
        if (fd_ < 0) {
            fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
            if (fd_ < 0) {
                QThread::msleep(5);
                return;
            }
            ++opens_;
        }
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) return;
        char buffer[512];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0)
            received_.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            close();  // hung up: the cable was pulled
    }
    void close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    const QByteArray& received() const { return received_; }
    int opens() const { return opens_; }

private:
    QString path_;
    int fd_ = -1;
    int opens_ = 0;
    QByteArray received_;
};

// The bytes that went on the line, in order. A frame sent just before the cable
// was pulled may not have been read before the line hung up.
bool receivedIsWhatWasSent(const QByteArray& received, const std::vector<Traced>& trace)
{
    qsizetype at = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (!trace[i].sent()) continue;
        const bool beforePull = i + 1 < trace.size() && trace[i + 1].fate == u"cable pulled"_qs;
        if (received.sliced(at).startsWith(trace[i].wire))
            at += trace[i].wire.size();
        else if (!beforePull)
            return false;
    }
    return at == received.size();
}

// A running virtual meter: its process, its link in a private folder, its trace.
class MeterRun {
public:
    explicit MeterRun(QStringList args, bool withLink = true)
    {
        args << u"--rate"_qs << QString::number(rate) << u"--trace"_qs;
        if (withLink) args << u"--link"_qs << link();
        process_.start(meterPath, args);
        EXPECT_TRUE(process_.waitForStarted(5000));
    }
    ~MeterRun()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    MeterRun(const MeterRun&) = delete;
    MeterRun& operator=(const MeterRun&) = delete;

    QString link() const { return dir_.filePath(u"COM1"_qs); }
    QProcess& process() { return process_; }

    std::vector<Traced> trace()
    {
        out_ += process_.readAllStandardOutput();
        const qsizetype complete = out_.lastIndexOf('\n') + 1;
        return parseTrace(out_.first(complete));
    }

    // Reads the line until it has the trace's sent bytes, n sent frames at least.
    bool readFrames(LineReader& reader, std::size_t n, int withinMs = 20000)
    {
        const QDeadlineTimer deadline(withinMs);
        while (!deadline.hasExpired()) {
            process_.waitForReadyRead(0);
            reader.pump();
            const auto t = trace();
            const auto sent = std::count_if(t.begin(), t.end(), [](const Traced& e) { return e.sent(); });
            if (static_cast<std::size_t>(sent) >= n && receivedIsWhatWasSent(reader.received(), t))
                return true;
        }
        return false;
    }

    // Asks the meter to stop; its exit code, or -1 when it did not stop in time.
    int stop(int signo = SIGTERM)
    {
        ::kill(static_cast<pid_t>(process_.processId()), signo);
        if (!process_.waitForFinished(10000)) return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    bool waitForLink(int withinMs = 5000) const
    {
        const QDeadlineTimer deadline(withinMs);
        while (!QFileInfo(link()).isSymLink() && !deadline.hasExpired()) QThread::msleep(5);
        return QFileInfo(link()).isSymLink();
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QByteArray out_;
};

// What the frames of one run must show.
struct OptionCase {
    const char* name;
    QStringList args;
    Resolution resolutionInMv;
    std::function<void(const std::vector<Reading>& readings, const std::vector<Traced>& sent)> check;
};

void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeterOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(MeterOption, FramesOnTheLineDecodeToTheValuesItSent)
{
    const auto& c = GetParam();
    MeterRun run(c.args);
    ASSERT_TRUE(run.waitForLink()) << run.process().readAllStandardError().toStdString();
    LineReader reader(run.link());
    ASSERT_TRUE(run.readFrames(reader, 60)) << "received: " << reader.received().toStdString();
    std::vector<Traced> sent;
    std::vector<Reading> readings;
    for (const Traced& t : run.trace()) {
        if (!t.sent()) continue;
        sent.push_back(t);
        const auto traced = readingOfValues(t.values, c.resolutionInMv);
        ASSERT_TRUE(traced) << t.values.toStdString();
        // The frame is the values' frame, and it decodes back to them.
        ASSERT_EQ(decodeWire(t.frame), *traced) << t.frame.toStdString() << " for " << t.values.toStdString();
        ASSERT_EQ(encodeFrame(*traced), t.frame);
        if (!t.fate.isEmpty()) continue;
        const auto clean = decodeWire(t.wire);
        ASSERT_TRUE(clean) << t.wire.toStdString();
        readings.push_back(*clean);
    }
    c.check(readings, sent);
    EXPECT_EQ(run.stop(), 0);
}

// Every reading equal to one.
auto all(Reading expected)
{
    return [expected](const std::vector<Reading>& readings, const std::vector<Traced>&) {
        ASSERT_FALSE(readings.empty());
        for (const Reading& r : readings) ASSERT_EQ(r, expected);
    };
}

std::set<int> distinct(const std::vector<Reading>& readings, int Reading::*field)
{
    std::set<int> out;
    for (const Reading& r : readings) out.insert(r.*field);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, MeterOption,
    ::testing::Values(
        OptionCase{"DefaultDriftingPhWithNoiseAtRoomTemperature",
                   {},
                   Hundredths,
                   [](const std::vector<Reading>& readings, const std::vector<Traced>&) {
                       for (const Reading& r : readings) {
                           ASSERT_EQ(r.mode, Ph);
                           ASSERT_EQ(r.resolution, Hundredths);
                           ASSERT_EQ(r.unit, Celsius);
                           ASSERT_EQ(r.compensation, Automatic);
                           ASSERT_NEAR(r.value, 700, 15);
                           ASSERT_NEAR(r.tempValue, 250, 10);
                       }
                       // Noise: the last digit moves, as on a real electrode.
                       EXPECT_GE(distinct(readings, &Reading::value).size(), 2u);
                   }},
        OptionCase{"ExactPhAndTemperatureWithoutNoise",
                   {u"--noise"_qs, u"0"_qs, u"--drift"_qs, u"0"_qs, u"--ph"_qs, u"4.01"_qs, u"--temp"_qs,
                    u"21.5"_qs},
                   Hundredths,
                   all({Ph, 401, Hundredths, 215, Automatic, Celsius})},
        OptionCase{"MillivoltMode",
                   {u"--mode"_qs, u"mv"_qs, u"--noise"_qs, u"0"_qs, u"--mv"_qs, u"-150"_qs},
                   Hundredths,
                   all({Mv, -150, Hundredths, 250, Automatic, Celsius})},
        OptionCase{
            "MillivoltsOfTheElectrodeAtTheGivenPh",
            {u"--mode"_qs, u"mv"_qs, u"--noise"_qs, u"0"_qs, u"--drift"_qs, u"0"_qs, u"--ph"_qs, u"4.00"_qs},
            Hundredths,
            all({Mv, 177, Hundredths, 250, Automatic, Celsius})},  // 59.16 mV per pH at 25 C, 3 pH below 7
        OptionCase{"TenthsResolution",
                   {u"--tenths"_qs, u"--noise"_qs, u"0"_qs, u"--drift"_qs, u"0"_qs, u"--ph"_qs, u"9.2"_qs},
                   Tenths,
                   all({Ph, 92, Tenths, 250, Automatic, Celsius})},
        OptionCase{"TenthsInMillivoltMode",
                   {u"--tenths"_qs, u"--mode"_qs, u"mv"_qs, u"--noise"_qs, u"0"_qs, u"--mv"_qs, u"1999"_qs},
                   Tenths,
                   all({Mv, 1999, Tenths, 250, Automatic, Celsius})},
        OptionCase{
            "Fahrenheit",
            {u"--fahrenheit"_qs, u"--noise"_qs, u"0"_qs, u"--drift"_qs, u"0"_qs, u"--temp"_qs, u"30"_qs},
            Hundredths,
            all({Ph, 700, Hundredths, 300, Automatic, Fahrenheit})},
        OptionCase{"ManualCompensationHoldsTheSetTemperature",
                   {u"--manual"_qs, u"--temp"_qs, u"30"_qs, u"--noise"_qs, u"3"_qs},
                   Hundredths,
                   [](const std::vector<Reading>& readings, const std::vector<Traced>&) {
                       for (const Reading& r : readings) {
                           ASSERT_EQ(r.compensation, Manual);
                           ASSERT_EQ(r.unit, Celsius);
                           ASSERT_EQ(r.tempValue, 300);
                       }
                       EXPECT_GE(distinct(readings, &Reading::value).size(), 2u);
                   }},
        OptionCase{"ManualCompensationInFahrenheitAtTheBottomOfTheRange",
                   {u"--manual"_qs, u"--fahrenheit"_qs, u"--temp"_qs, u"0"_qs, u"--noise"_qs, u"0"_qs,
                    u"--drift"_qs, u"0"_qs},
                   Hundredths,
                   all({Ph, 700, Hundredths, 0, Manual, Fahrenheit})},  // the word 16384: 0.0 C, MTC
        OptionCase{"ModeSwitchEveryFewSeconds",
                   {u"--switch-mode"_qs, u"0.2"_qs, u"--noise"_qs, u"0"_qs},
                   Hundredths,
                   [](const std::vector<Reading>&, const std::vector<Traced>& sent) {
                       std::set<MeasureMode> modes;
                       for (const Traced& t : sent) {
                           // Ten frames of each mode in turn, at 50 frames per second.
                           const auto r = decodeWire(t.wire);
                           ASSERT_TRUE(r) << t.k;
                           ASSERT_EQ(r->mode, (t.k / 10) % 2 == 0 ? Ph : Mv) << t.k;
                           modes.insert(r->mode);
                       }
                       EXPECT_EQ(modes.size(), 2u);
                   }},
        OptionCase{"GarbledFrames",
                   {u"--garble"_qs, u"0.3"_qs, u"--seed"_qs, u"5"_qs},
                   Hundredths,
                   [](const std::vector<Reading>& clean, const std::vector<Traced>& sent) {
                       std::size_t garbled = 0;
                       for (const Traced& t : sent) {
                           if (t.fate.isEmpty()) continue;
                           ++garbled;
                           EXPECT_NE(t.wire, t.frame);
                           // Damage never forges a reading: what is left well-formed is the frame sent.
                           const auto body = extractFrameBody(QString::fromLatin1(t.wire));
                           if (body) {
                               EXPECT_EQ(u'<' + *body + u'>', QString::fromLatin1(t.frame)) << t.k;
                           }
                       }
                       EXPECT_GE(garbled, sent.size() / 8) << "of " << sent.size();
                       EXPECT_LE(garbled, sent.size() / 2) << "of " << sent.size();
                       for (const Reading& r : clean) ASSERT_EQ(r.mode, Ph);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualMeter, PulledCableTakesTheLineAwayAndBringsANewOneUnderTheLink)
{
    MeterRun run({u"--pull-cable"_qs, u"0.4:0.3"_qs, u"--seed"_qs, u"1"_qs});
    ASSERT_TRUE(run.waitForLink());
    const QString first = QFileInfo(run.link()).symLinkTarget();
    LineReader reader(run.link());
    // 0.4 s on the line (20 frames), 0.3 s away: 70 sent frames span three connections.
    ASSERT_TRUE(run.readFrames(reader, 70)) << "received: " << reader.received().toStdString();
    const auto trace = run.trace();
    const auto pulled = std::count_if(trace.begin(), trace.end(),
                                      [](const Traced& t) { return t.fate == u"cable pulled"_qs; });
    EXPECT_GE(pulled, 2 * 15);  // two pulls of 15 frames each
    for (const Traced& t : trace) {
        const bool away = std::fmod(t.k / double(rate) + 1e-9, 0.4 + 0.3) >= 0.4;
        ASSERT_EQ(t.fate == u"cable pulled"_qs, away) << t.k;
    }
    EXPECT_GE(reader.opens(), 3);
    const QString stderrText = QString::fromUtf8(run.process().readAllStandardError());
    EXPECT_TRUE(stderrText.contains(u"cable pulled"_qs)) << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains(u"cable back"_qs)) << stderrText.toStdString();
    EXPECT_EQ(run.stop(), 0);
    EXPECT_FALSE(QFileInfo(run.link()).isSymLink());
    EXPECT_FALSE(first.isEmpty());
}

TEST(VirtualMeter, SameSeedSameFramesOtherSeedOthers)
{
    const auto frames = [](const QString& seed) {
        QProcess p;
        p.start(meterPath,
                {u"--seed"_qs, seed, u"--count"_qs, u"40"_qs, u"--rate"_qs, u"400"_qs, u"--trace"_qs,
                 u"--garble"_qs, u"0.5"_qs, u"--switch-mode"_qs, u"0.05"_qs, u"-q"_qs});
        EXPECT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        QStringList out;
        for (const Traced& t : parseTrace(p.readAllStandardOutput()))
            out << t.values + QString::fromLatin1(t.frame);
        return out;
    };
    const QStringList first = frames(u"42"_qs);
    EXPECT_EQ(first.size(), 40);
    EXPECT_EQ(frames(u"42"_qs), first);
    EXPECT_NE(frames(u"43"_qs), first);
}

TEST(VirtualMeter, RunsTheCommandOnItsLineAndExitsWithItsStatus)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(u"meter"_qs);
    QProcess p;
    // The command reads five frames from the line it was given, then fails on purpose.
    p.start(meterPath,
            {u"--rate"_qs, QString::number(rate), u"--link"_qs, link, u"--"_qs, u"sh"_qs, u"-c"_qs,
             u"test \"$VARNEL_COM1\" = \"$0\" || exit 3; head -c 50 \"$VARNEL_COM1\"; exit 7"_qs, link});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 7) << p.readAllStandardError().toStdString();
    const QByteArray got = p.readAllStandardOutput();
    ASSERT_EQ(got.size(), 50);
    for (qsizetype i = 0; i < got.size(); i += 10) {
        const auto r = decodeWire(got.sliced(i, 10));
        ASSERT_TRUE(r) << got.sliced(i, 10).toStdString();
        EXPECT_EQ(r->mode, Ph) << got.sliced(i, 10).toStdString();
        EXPECT_NEAR(r->value, 700, 15);
    }
    // The line ended with the command.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(VirtualMeter, CommandSeesTheBareLineWithoutALink)
{
    QProcess p;
    p.start(meterPath, {u"-q"_qs, u"--"_qs, u"sh"_qs, u"-c"_qs,
                        u"test -c \"$VARNEL_COM1\" && echo \"$VARNEL_COM1\""_qs});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("/dev/pts/"));
}

// The command's other ports lead nowhere unless named, so a run on the virtual
// line never looks for the machine's own ports.
TEST(VirtualMeter, CommandsOtherPortsLeadNowhereUnlessNamed)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (int n = 1; n <= 9; ++n) env.remove(u"VARNEL_COM"_qs + QString::number(n));
    env.insert(u"VARNEL_COM5"_qs, u"/tmp/named-by-the-user"_qs);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(meterPath, {u"-q"_qs, u"--"_qs, u"sh"_qs, u"-c"_qs,
                        u"for n in 2 3 4 5 6 7 8 9; do eval echo \\$VARNEL_COM$n; done"_qs});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    QStringList expected;
    for (int n = 2; n <= 9; ++n)
        expected << (n == 5 ? u"/tmp/named-by-the-user"_qs
                            : u"/nonexistent/varnel-meter/COM"_qs + QString::number(n));
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), expected);
}

TEST(VirtualMeter, CommandThatCannotStartIsReported)
{
    QProcess p;
    p.start(meterPath, {u"-q"_qs, u"--"_qs, u"/nonexistent/varnel"_qs});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 127);
    EXPECT_TRUE(p.readAllStandardError().contains("cannot start /nonexistent/varnel"));
}

TEST(VirtualMeter, PulledCableWithACommandGivesItAStableLink)
{
    QProcess p;
    p.start(meterPath, {u"-q"_qs, u"--pull-cable"_qs, u"5"_qs, u"--"_qs, u"sh"_qs, u"-c"_qs,
                        u"test -L \"$VARNEL_COM1\" && test -c \"$VARNEL_COM1\""_qs});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsTheCommandAndTheLineAndPassesOnItsStatus)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(u"meter"_qs);
    QProcess p;
    p.start(meterPath, {u"-q"_qs, u"--link"_qs, link, u"--"_qs, u"sleep"_qs, u"30"_qs});
    ASSERT_TRUE(p.waitForStarted(5000));
    const QDeadlineTimer deadline(5000);
    while (!QFileInfo(link).isSymLink() && !deadline.hasExpired()) QThread::msleep(5);
    ASSERT_TRUE(QFileInfo(link).isSymLink());
    ::kill(static_cast<pid_t>(p.processId()), GetParam());
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 128 + GetParam());  // sleep ended by the same signal
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST_P(StopSignal, WithoutACommandStopsCleanly)
{
    MeterRun run({});
    ASSERT_TRUE(run.waitForLink());
    EXPECT_EQ(run.stop(GetParam()), 0);
    EXPECT_FALSE(QFileInfo(run.link()).isSymLink());
    EXPECT_FALSE(run.trace().empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

TEST(VirtualMeter, SendsToAGivenDeviceAt9600EightNoneOne)
{
    Pty line;
    const QString slave = line.slavePath();
    MeterRun run({u"--device"_qs, slave, u"--noise"_qs, u"0"_qs, u"--ph"_qs, u"6.50"_qs}, false);
    QByteArray got;
    const QDeadlineTimer deadline(10000);
    while (got.size() < 100 && !deadline.hasExpired()) {
        got += line.readSent();
        if (got.size() < 100) QThread::msleep(10);
    }
    ASSERT_GE(got.size(), 100);
    const qsizetype first = got.indexOf('<');
    ASSERT_GE(first, 0);
    const auto r = decodeWire(got.sliced(first, 10));
    ASSERT_TRUE(r) << got.sliced(first, 10).toStdString();
    EXPECT_EQ(r->mode, Ph);
    EXPECT_NEAR(r->value, 650, 1);  // the drift moves it less than a count in these seconds

    termios tio{};
    const int fd = ::open(QFile::encodeName(slave).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(run.stop(), 0);
}

TEST(VirtualMeter, HelpNamesEveryOption)
{
    QProcess p;
    p.start(meterPath, {u"--help"_qs});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* option :
         {"--device", "--link",       "--rate",       "--count", "--seed",  "--mode",     "--switch-mode",
          "--tenths", "--fahrenheit", "--manual",     "--ph",    "--drift", "--mv",       "--temp",
          "--noise",  "--garble",     "--pull-cable", "--trace", "--quiet", "VARNEL_COM1"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
}

class BadArguments : public ::testing::TestWithParam<QStringList> {};

TEST_P(BadArguments, AreRefusedWithAUsageError)
{
    QProcess p;
    p.start(meterPath, GetParam());
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().startsWith("varnel-meter: "));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArguments,
    ::testing::Values(QStringList{u"--rate"_qs, u"0"_qs}, QStringList{u"--rate"_qs, u"fast"_qs},
                      QStringList{u"--mode"_qs, u"orp"_qs}, QStringList{u"--ph"_qs, u"17"_qs},
                      QStringList{u"--temp"_qs, u"-1"_qs}, QStringList{u"--garble"_qs, u"1.5"_qs},
                      QStringList{u"--pull-cable"_qs, u"10:x"_qs}, QStringList{u"--count"_qs, u"0"_qs},
                      QStringList{u"--bogus"_qs}),
    [](const auto& info) { return casename::spelled(info.param.join(u' ').remove(u"--"_qs).toStdString()); });

TEST(VirtualMeter, RefusesToReplaceAFileWithItsLink)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"notalink"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    QProcess p;
    p.start(meterPath, {u"--link"_qs, path, u"--count"_qs, u"1"_qs});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
}

}  // namespace
