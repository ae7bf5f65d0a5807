// Whether a run is as Varnel wrote it, told alike by `varnel --verify` (its
// one line and its exit status) and by the Runs window opening the run: one
// table of what may be done to a run logged by the real logger on a
// pseudo-terminal, and what the command line may be handed.

#include "acquisition/DataHome.h"
#include "acquisition/JournalFormat.h"
#include "support/JournalText.h"
#include "support/ProgramRun.h"
#include "support/RecordedRun.h"
#include "support/WaitUntil.h"
#include "viewer/RecordView.h"
#include "viewer/RunsWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
const QString varnel = QStringLiteral(VARNEL_EXE);

QList<QByteArray> linesOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.takeLast(), QByteArray()) << "the file ends in a line end";
    for (QByteArray& l : lines) l.chop(1);  // the CR
    return lines;
}

void writeLines(const QString& path, const QList<QByteArray>& lines, bool lastEnded)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (qsizetype i = 0; i < lines.size(); ++i)
        file.write(lines[i] + (i + 1 < lines.size() || lastEnded ? QByteArray("\r\n") : QByteArray()));
}

// The fingerprint a line of --verify or the Runs window names.
QString fingerprintIn(const QString& text)
{
    return QRegularExpression(u"[0-9a-f]{64}"_qs).match(text).captured(0);
}

struct Tampering {
    const char* name;
    // The journal's and the events file's lines (heading first, without line
    // ends) as another program leaves them; no lines: the file is deleted.
    void (*journal)(QList<QByteArray>& lines);
    void (*events)(QList<QByteArray>& lines);
    bool lastLineEnded;
    int status;        // --verify's
    const char* word;  // the verdict
    const char* says;  // what it means, in both; {J} and {E} stand for the files' names
};

void PrintTo(const Tampering& t, std::ostream* os)
{
    *os << t.name;
}

// The events of the run below: Start, Operator, Interval changed, Sample, Upper limit, End.
constexpr int sampleLine = 5;

class Tamper : public ::testing::TestWithParam<Tampering> {
protected:
    DataHome home;
    RecordingDialogs dialogs;
    RecordingViewer viewer;
};

// Five readings of 7.00 pH at a second's interval, a sample and an upper limit entered first.
TEST_P(Tamper, TheCommandLineAndTheRunsWindowNameTheFirstLineNotAsWritten)
{
    QString journal;
    QByteArray written;  // the logger's own final fingerprint
    {
        RecordedRun run;
        run.logger->setInterval(1);
        RunDetails details = run.logger->details();
        details.sample = u"S-1"_qs;
        details.upperLimit = 7.5;
        run.logger->setDetails(details);
        run.every(5, "<6A8C08FA>");
        journal = run.finish();
        written = run.logger->journal().fingerprint();
    }
    const QString events = journal::eventsPath(journal);
    ASSERT_EQ(linesOf(journal).size(), 6);
    ASSERT_EQ(linesOf(events).size(), 7);
    for (const auto& [path, tamper] :
         {std::pair{journal, GetParam().journal}, std::pair{events, GetParam().events}}) {
        if (!tamper) continue;
        QList<QByteArray> lines = linesOf(path);
        tamper(lines);
        if (lines.isEmpty())
            ASSERT_TRUE(QFile::remove(path));
        else
            writeLines(path, lines, GetParam().lastLineEnded);
    }
    const QString says = QString::fromUtf8(GetParam().says)
                             .replace(u"{J}"_qs, QFileInfo(journal).fileName())
                             .replace(u"{E}"_qs, QFileInfo(events).fileName());

    const ProgramRun verify = runProgram(varnel, {u"--verify"_qs, journal});
    const QString line = QString::fromLocal8Bit(verify.out);
    EXPECT_EQ(verify.status, GetParam().status) << line.toStdString() << verify.err.toStdString();
    EXPECT_EQ(line.count(u'\n'), 1) << "one line: " << line.toStdString();
    EXPECT_TRUE(
        line.startsWith(QString::fromUtf8(GetParam().word) + u": "_qs + QDir::toNativeSeparators(journal)))
        << line.toStdString();
    EXPECT_TRUE(line.contains(says)) << line.toStdString();

    RunsWindow window(dialogs, viewer);
    window.openJournal(journal);
    ASSERT_TRUE(waitUntil(
        [&] {
            return window.shownRun() && window.shownRecord().path == QFileInfo(journal).absoluteFilePath();
        },
        10000));
    const QString shown = window.recordView->proofLabel->text();
    EXPECT_TRUE(shown.startsWith(u"Record: "_qs + QString::fromUtf8(GetParam().word) + u" \u2014 "_qs + says))
        << shown.toStdString();
    EXPECT_EQ(fingerprintIn(shown), fingerprintIn(line)) << "the same final fingerprint, or none in both";
    if (GetParam().status == 0 && std::string(GetParam().name) == "Untouched") {
        EXPECT_EQ(fingerprintIn(line), QString::fromLatin1(written)) << "the reader's chain is the writer's";
    }
}

void swap(QList<QByteArray>& l)
{
    l.swapItemsAt(2, 3);
}

// A crash cuts the row it was writing, and nothing is written after it.
void cutLastRow(QList<QByteArray>& l)
{
    l.last().chop(20);
}
void endNotWritten(QList<QByteArray>& l)
{
    l.removeLast();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Tamper,
    ::testing::Values(
        Tampering{"Untouched", nullptr, nullptr, true, 0, "intact",
                  "5 readings and 6 events, every line as Varnel wrote it"},
        Tampering{"ValueEdited", [](QList<QByteArray>& l) { l[3].replace(",7.00 pH,", ",4.00 pH,"); },
                  nullptr, true, 1, "changed", "line 4 of {J} was changed"},
        Tampering{"LineDeleted", [](QList<QByteArray>& l) { l.removeAt(2); }, nullptr, true, 1, "changed",
                  "lines before line 3 of {J} were deleted"},
        Tampering{"ForeignLineInserted",
                  [](QList<QByteArray>& l) {
                      l.insert(3,
                               "9,12-24,14:06:00,7.00 pH,25.0\xC2\xB0"
                               "C(ATC)");
                  },
                  nullptr, true, 1, "changed", "line 4 of {J} was not written by Varnel: it was inserted"},
        Tampering{"TwoLinesSwapped", swap, nullptr, true, 1, "changed",
                  "line 3 of {J} stands elsewhere than Varnel wrote it: it was moved"},
        Tampering{"TailCutByACrash", cutLastRow, endNotWritten, false, 0, "cut off",
                  "every whole line is as Varnel wrote it; the last line of {J} (line 6) was cut short"},
        Tampering{"ForeignLineAppended", [](QList<QByteArray>& l) { l.append("6,12-24,oops"); }, nullptr,
                  true, 1, "changed", "line 7 of {J} was not written by Varnel"},
        Tampering{"LastLinesCutCleanly", [](QList<QByteArray>& l) { l.resize(4); }, nullptr, true, 1,
                  "changed", "the last lines of {J} were deleted: it holds 3 readings, its events name 5"},
        Tampering{"EventEdited", nullptr,
                  [](QList<QByteArray>& l) { l[sampleLine - 1].replace(",S-1,", ",S-2,"); }, true, 1,
                  "changed", "line 5 of {E} was changed"},
        Tampering{"EventDeleted", nullptr, [](QList<QByteArray>& l) { l.removeAt(sampleLine - 1); }, true, 1,
                  "changed", "lines before line 5 of {E} were deleted"},
        Tampering{"EventsSwapped", nullptr, swap, true, 1, "changed",
                  "line 3 of {E} stands elsewhere than Varnel wrote it"},
        Tampering{"EventsFileDeleted", nullptr, [](QList<QByteArray>& l) { l.clear(); }, true, 1, "changed",
                  "its events file {E} is missing"},
        Tampering{"WrittenBeforeFingerprints",
                  [](QList<QByteArray>& l) {
                      // The rows without their fingerprints, under the heading of before, and no events file.
                      for (QByteArray& line : l) line.chop(1 + 64);
                      l[0] = journal::csvText(journal::headings(MeasureMode::Ph).mid(0, 10));
                  },
                  [](QList<QByteArray>& l) { l.clear(); }, true, 3, "not fingerprinted",
                  "{J} was written before Varnel fingerprinted its lines"}),
    [](const auto& info) { return std::string(info.param.name); });

// What is no journal, or cannot be read, is told as such: --verify exits 2 and
// --report exits non-zero with a message, and writes no file.
TEST(CommandLine, RefusesWhatIsNoRunsJournal)
{
    DataHome home;
    ComDevices devices;
    const QString folder = home.path();
    writeLines(folder + u"/prices.csv"_qs, {"Item,Price", "tea,2.50"}, true);
    QFile::link(folder + u"/prices.csv"_qs, folder + u"/link.csv"_qs);
    const struct {
        const char* name;
        QString path;
        const char* says;
    } cases[] = {{"Missing", folder + u"/none.csv"_qs, "unreadable: "},
                 {"NotAJournal", folder + u"/prices.csv"_qs, "not a journal: "},
                 {"Folder", folder, "unreadable: "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun verify = runProgram(varnel, {u"--verify"_qs, c.path});
        EXPECT_EQ(verify.status, 2);
        EXPECT_TRUE(verify.out.startsWith(c.says)) << verify.out.toStdString();
        const QString pdf = folder + u"/out.pdf"_qs;
        const ProgramRun report = runProgram(varnel, {u"--report"_qs, c.path, pdf});
        EXPECT_NE(report.status, 0);
        EXPECT_TRUE(report.err.contains("varnel: no report of ")) << report.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    const ProgramRun usage = runProgram(varnel, {u"--report"_qs, folder + u"/prices.csv"_qs});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.contains("--report needs FILE.csv OUT.pdf\nUsage: varnel"))
        << usage.err.toStdString();
}

// A report never takes the place of the run's own files, nor leaves a half
// file where it could not be written.
TEST(CommandLine, AReportNeverReplacesTheRunsFiles)
{
    DataHome home;
    QString journal;
    {
        RecordedRun run;
        run.every(10, "<6A8C08FA>");
        journal = run.finish();
    }
    const QByteArray before = readChained(journal);
    for (const QString& out :
         QStringList{journal, journal::eventsPath(journal), home.path() + u"/no such folder/r.pdf"_qs}) {
        SCOPED_TRACE(out.toStdString());
        const ProgramRun report = runProgram(varnel, {u"--report"_qs, journal, out});
        EXPECT_EQ(report.status, 1);
        EXPECT_TRUE(report.err.contains("varnel: no report of ")) << report.err.toStdString();
    }
    EXPECT_EQ(readChained(journal), before);
    EXPECT_EQ(runProgram(varnel, {u"--verify"_qs, journal}).status, 0);
}
}  // namespace
