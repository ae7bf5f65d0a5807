// The real program logging from a meter on a pseudo-terminal while the Runs
// window meets what a user or another program may put in its way: a FIFO
// behind a link in the journal folder, a FIFO named on the command line, a
// journal in view that grows by a gigabyte or is replaced by another, a
// gigabyte on one line. Whatever it meets, a row is logged every interval,
// its own memory (heap, stacks) stays under 300 MB and its peak under 1 GB, and
// SIGTERM ends it within 2 s. Its clock runs five times as fast (libfaketime),
// so its 5 s interval is a second here.

#include "acquisition/DataHome.h"
#include "acquisition/JournalFormat.h"
#include "support/CasePrinter.h"
#include "support/ComDevices.h"
#include "support/Pty.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <thread>

namespace {
using caseprint::PrintTo;
#ifdef __SANITIZE_ADDRESS__
constexpr bool builtWithAddressSanitizer = true;
#else
constexpr bool builtWithAddressSanitizer = false;
#endif
constexpr int speed = 5;
constexpr int intervalSeconds = 5;  // the program's own, of its clock
const QString fakeTime = u"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"_qs;
constexpr char heading[] =
    "\xEF\xBB\xBFSN,Date,Time,Measure,Temp,Logged at,Reading (pH),Temperature (\xC2\xB0"
    "C),Compensation,Device\r\n";

// `rows` journal rows a second apart from `first` on, numbered from `sn`, appended to `file`.
void writeRows(std::FILE* file, std::int64_t sn, std::int64_t first, std::int64_t rows)
{
    char line[256];
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::time_t at = static_cast<std::time_t>(first + i);
        std::tm t{};
        ::gmtime_r(&at, &t);
        const int hundredths = 700 + static_cast<int>((sn + i) % 50);
        const int n =
            std::snprintf(line, sizeof line,
                          "%lld,%02d-%02d,%02d:%02d:%02d,%d.%02d pH,25.0\xC2\xB0"
                          "C(ATC),%04d-%02d-%02dT%02d:%02d:%02d+00:00,%d.%02d,25.0,ATC,/dev/ttyUSB0\r\n",
                          static_cast<long long>(sn + i), t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                          t.tm_sec, hundredths / 100, hundredths % 100, t.tm_year + 1900, t.tm_mon + 1,
                          t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, hundredths / 100, hundredths % 100);
        std::fwrite(line, 1, static_cast<std::size_t>(n), file);
    }
}

void writeJournal(const QString& path, std::int64_t rows, std::int64_t first)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(heading, file);
    writeRows(file, 1, first, rows);
    std::fclose(file);
}

constexpr std::int64_t gigabyteOfRows = 10'500'000;  // about 100 bytes each
const std::int64_t yearsAgo = QDateTime(QDate(2023, 1, 1), QTime(0, 0), QTimeZone(0)).toSecsSinceEpoch();

struct Attack {
    const char* name;
    // Before the program starts: what it meets, and what it is started with.
    std::function<QStringList(const DataHome& home)> prepare;
    // Once it logs: what is done to it, `seconds` after it started logging.
    std::function<void(const DataHome& home)> during;
    int seconds;  // how long it logs in all
};

const std::vector<Attack> attacks{
    {"FifoBehindALinkInTheFolderThenRuns",
     [](const DataHome& home) {
         const QString folder = home.path() + u"/Varnel/runs"_qs;
         EXPECT_TRUE(QDir().mkpath(folder));
         writeJournal(folder + u"/2026-12-24_09-00-00_pH.csv"_qs, 100, yearsAgo);
         EXPECT_EQ(::mkfifo(QFile::encodeName(home.path() + u"/fifo"_qs).constData(), 0600), 0);
         EXPECT_TRUE(QFile::link(home.path() + u"/fifo"_qs, folder + u"/zz.csv"_qs));
         return QStringList{u"--runs"_qs};
     },
     nullptr, 10},
    {"FifoOnTheCommandLine",
     [](const DataHome& home) {
         EXPECT_EQ(::mkfifo(QFile::encodeName(home.path() + u"/fifo.csv"_qs).constData(), 0600), 0);
         return QStringList{home.path() + u"/fifo.csv"_qs};
     },
     nullptr, 8},
    {"JournalInViewGrowsByAGigabyte",
     [](const DataHome& home) {
         writeJournal(home.path() + u"/shown.csv"_qs, 10, yearsAgo);
         return QStringList{home.path() + u"/shown.csv"_qs};
     },
     [](const DataHome& home) {
         std::FILE* file = std::fopen(QFile::encodeName(home.path() + u"/shown.csv"_qs).constData(), "ab");
         ASSERT_NE(file, nullptr);
         writeRows(file, 11, yearsAgo + 10, gigabyteOfRows);
         std::fclose(file);
     },
     30},
    {"JournalInViewReplacedByABiggerOne",
     [](const DataHome& home) {
         writeJournal(home.path() + u"/shown.csv"_qs, 1000, yearsAgo);
         return QStringList{home.path() + u"/shown.csv"_qs};
     },
     [](const DataHome& home) {
         writeJournal(home.path() + u"/other.csv"_qs, 2'000'000, yearsAgo - 3 * 365 * 86400);
         ASSERT_TRUE(::rename(QFile::encodeName(home.path() + u"/other.csv"_qs).constData(),
                              QFile::encodeName(home.path() + u"/shown.csv"_qs).constData()) == 0);
     },
     15},
    {"AGigabyteOnOneLine",
     [](const DataHome& home) {
         std::FILE* file = std::fopen(QFile::encodeName(home.path() + u"/line.csv"_qs).constData(), "wb");
         EXPECT_NE(file, nullptr);
         std::fputs(heading, file);
         writeRows(file, 1, yearsAgo, 3);
         const std::string block(1 << 20, '7');
         for (int i = 0; i < 1024; ++i) std::fwrite(block.data(), 1, block.size(), file);
         std::fputs("\r\n", file);
         writeRows(file, 5, yearsAgo + 4, 3);
         std::fclose(file);
         return QStringList{home.path() + u"/line.csv"_qs};
     },
     nullptr, 12},
};

// The process's memory as the system counts it, in bytes: its peak resident
// size, and what is resident now of its own (heap, stacks, shared memory) and
// of the files it maps (libraries, fonts).
struct Memory {
    double peak = -1, own = -1, files = -1;
};

Memory memoryOf(qint64 pid)
{
    Memory m;
    QFile status(u"/proc/%1/status"_qs.arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return m;
    double anon = 0, shmem = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const double bytes = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() * 1024;
        if (line.startsWith("VmHWM:")) m.peak = bytes;
        if (line.startsWith("RssAnon:")) anon = bytes;
        if (line.startsWith("RssShmem:")) shmem = bytes;
        if (line.startsWith("RssFile:")) m.files = bytes;
    }
    m.own = anon + shmem;
    return m;
}

std::ostream& operator<<(std::ostream& os, const Memory& m)
{
    return os << "peak resident " << m.peak / 1e6 << " MB; now its own " << m.own / 1e6 << " MB, of files "
              << m.files / 1e6 << " MB";
}

class ViewerAttack : public ::testing::TestWithParam<Attack> {};

TEST_P(ViewerAttack, LogsEveryIntervalStaysSmallAndEndsOnSigterm)
{
    const Attack& attack = GetParam();
    DataHome home;
    Pty pty;
    ComDevices devices;
    devices.set(1, pty.slavePath());
    const QStringList arguments = attack.prepare(home);
    ASSERT_FALSE(::testing::Test::HasFailure());

    QDir(home.path()).mkdir(u"runtime"_qs);
    QFile::setPermissions(home.path() + u"/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, home.path());
    env.insert(u"XDG_RUNTIME_DIR"_qs, home.path() + u"/runtime");
    ASSERT_TRUE(QFileInfo::exists(fakeTime)) << "tools/deps installs libfaketime";
    env.insert(u"LD_PRELOAD"_qs, fakeTime);
    env.insert(u"FAKETIME"_qs, u"+0 x"_qs + QString::number(speed));
    env.insert(u"ASAN_OPTIONS"_qs, env.value(u"ASAN_OPTIONS"_qs) + u":verify_asan_link_order=0"_qs);
    QProcess varnel;
    varnel.setProcessEnvironment(env);
    varnel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    varnel.start(QString::fromUtf8(VARNEL_EXE), arguments);
    ASSERT_TRUE(varnel.waitForStarted(10000)) << varnel.errorString().toStdString();

    // The meter sends a frame every 100 ms; the attack runs beside it once the program logs.
    std::thread during;
    QElapsedTimer logging;
    const auto journals = [&home] {
        QStringList names = QDir(home.path() + u"/Varnel/runs"_qs)
                                .entryList({u"2*.csv"_qs}, QDir::Files, QDir::Name)
                                .filter(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d_"_qs));
        names.removeIf([](const QString& name) { return journal::isEventsFile(name); });
        return names;
    };
    const QStringList before = journals();
    double mostOwn = 0;  // the most of its own memory seen, sampled as it logs
    const QDeadlineTimer giveUp(attack.seconds * 1000 + 60000);
    while (!giveUp.hasExpired() && (!logging.isValid() || logging.elapsed() < attack.seconds * 1000)) {
        pty.write("<6A8C08FA>");
        QTest::qWait(100);
        ASSERT_EQ(varnel.state(), QProcess::Running);
        mostOwn = std::max(mostOwn, memoryOf(varnel.processId()).own);
        if (!logging.isValid() && journals().size() > before.size()) {
            logging.start();
            if (attack.during) during = std::thread([&] { attack.during(home); });
        }
    }
    if (during.joinable()) during.join();
    const Memory memory = memoryOf(varnel.processId());
    mostOwn = std::max(mostOwn, memory.own);
    RecordProperty("peakResidentMegabytes", static_cast<int>(memory.peak / 1e6));
    RecordProperty("mostOwnMegabytes", static_cast<int>(mostOwn / 1e6));

    QElapsedTimer ending;
    ending.start();
    ::kill(static_cast<pid_t>(varnel.processId()), SIGTERM);
    const bool ended = varnel.waitForFinished(10000);
    const qint64 endedAfter = ending.elapsed();
    if (!ended) varnel.kill();
    EXPECT_TRUE(ended && endedAfter < 2000) << "SIGTERM took " << endedAfter << " ms";
    ASSERT_TRUE(logging.isValid()) << "the program never logged a row";
    // Its own memory stays small; a whole file or line taken in at once (a
    // gigabyte, and twice that while it is split) shows in the peak even
    // between two samples. Built with AddressSanitizer, whose shadow and
    // quarantine of freed memory (256 MB) dwarf the program's, it has no figure.
    if (!builtWithAddressSanitizer) {
        EXPECT_LT(mostOwn, 300e6) << "its own memory at most " << mostOwn / 1e6 << " MB; " << memory;
        EXPECT_LT(memory.peak, 1e9) << memory;
    }

    // The run's journal: a row every interval, none missed.
    QStringList names = journals();
    for (const QString& b : before) names.removeAll(b);
    ASSERT_EQ(names.size(), 1) << names.join(u' ').toStdString();
    QFile journal(home.path() + u"/Varnel/runs/"_qs + names.front());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(journal.readAll()).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    EXPECT_GE(lines.size() - 1, attack.seconds - 2) << "rows logged in " << attack.seconds << " s";
    QDateTime previous;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QDateTime at = QDateTime::fromString(lines[i].split(u',').value(5), Qt::ISODate);
        ASSERT_TRUE(at.isValid()) << lines[i].toStdString();
        if (previous.isValid()) {
            EXPECT_LE(previous.secsTo(at), intervalSeconds * 3 / 2) << "a step of the journal at row " << i;
        }
        previous = at;
    }
}

INSTANTIATE_TEST_SUITE_P(Attacks, ViewerAttack, ::testing::ValuesIn(attacks),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
