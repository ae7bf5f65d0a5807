// The statistics against an independent computation: Python's csv and statistics
// modules reading the same journal file.

#include "JournalFiles.h"
#include "acquisition/DataHome.h"
#include "meter/MeasureMode.h"
#include "support/ErrorPrinter.h"
#include "support/HostPython.h"
#include "viewer/JournalReader.h"
#include "viewer/RunStatistics.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>
#include <gtest/gtest.h>

namespace {
// The figures of the rows whose instant lies in [from, to], from the file alone.
constexpr char16_t script[] =
    uR"(import csv, datetime, json, statistics, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')))
head, rows = rows[0], rows[1:]
lo, hi = float(sys.argv[2]), float(sys.argv[3])
col = [i for i, h in enumerate(head) if h.startswith('Reading (')][0]
at = head.index('Logged at')
pts = [(datetime.datetime.fromisoformat(r[at]).timestamp(), float(r[col])) for r in rows]
pts = [p for p in pts if lo <= p[0] <= hi]
t = [p[0] for p in pts]; y = [p[1] for p in pts]
slope = statistics.linear_regression(t, y).slope * 3600
gaps = [b - a for a, b in zip(t, t[1:])]
print(json.dumps({"count": len(y), "min": min(y), "max": max(y), "mean": statistics.fmean(y),
                  "sd": statistics.stdev(y), "drift": slope, "first": y[0], "last": y[-1],
                  "gap": max(gaps)}))
)";

QJsonObject independent(const QString& path, double from, double to)
{
    const PythonRun python =
        runPython(QString::fromUtf16(script),
                  {pythonPath(path), QString::number(from, 'f', 0), QString::number(to, 'f', 0)});
    if (!python.error.isEmpty()) {
        ADD_FAILURE() << python.error.toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.out).object();
}

void expectSame(const RunStatistics& s, const QJsonObject& py)
{
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); };
    EXPECT_EQ(s.count, py[u"count"].toInteger());
    EXPECT_DOUBLE_EQ(s.min, py[u"min"].toDouble());
    EXPECT_DOUBLE_EQ(s.max, py[u"max"].toDouble());
    EXPECT_TRUE(near(s.mean, py[u"mean"].toDouble())) << s.mean << " " << py[u"mean"].toDouble();
    EXPECT_TRUE(near(s.deviation, py[u"sd"].toDouble())) << s.deviation << " " << py[u"sd"].toDouble();
    ASSERT_TRUE(s.driftPerHour.has_value());
    EXPECT_NEAR(*s.driftPerHour, py[u"drift"].toDouble(), 1e-7) << "pH per hour";
    EXPECT_DOUBLE_EQ(s.first.reading, py[u"first"].toDouble());
    EXPECT_DOUBLE_EQ(s.last.reading, py[u"last"].toDouble());
    EXPECT_EQ(s.longestGap, py[u"gap"].toInteger());
}

TEST(RunStatistics, MatchAnIndependentComputationFromTheJournal)
{
    DataHome home;
    const QDateTime start(QDate(2026, 3, 28), QTime(22, 0, 0), QTimeZone("Europe/Berlin"));
    // Two days across the change to summer time, a pulled cable of ten minutes in the middle.
    std::vector<TestReading> readings = drifting(start, 4000, 30);
    std::vector<TestReading> later = drifting(start.addSecs(4000 * 30 + 600), 2000, 30);
    readings.insert(readings.end(), later.begin(), later.end());
    const QString path = QDir(home.path()).filePath(u"run.csv"_qs);
    writeFile(path, journalBytes(MeasureMode::Ph, readings));

    JournalReader reader(path);
    ASSERT_EQ(reader.readMore(), std::nullopt);
    ASSERT_EQ(reader.finish(), std::nullopt);
    const auto& rows = reader.run().rows;
    ASSERT_EQ(rows.size(), 6000u);
    {
        SCOPED_TRACE("the whole run");
        expectSame(runStatistics(rows), independent(path, 0, 4e9));
    }
    {
        SCOPED_TRACE("a span in the middle");
        const double from = static_cast<double>(rows[1000].at), to = static_cast<double>(rows[4500].at);
        expectSame(spanStatistics(rows, from, to), independent(path, from, to));
    }
    EXPECT_EQ(typicalStep(rows), 30);
    EXPECT_GT(630, gapThreshold(30)) << "the pulled cable is a gap";
    EXPECT_LT(31, gapThreshold(30)) << "a reading a second late is none";
}

TEST(RunStatistics, OneReadingHasNoSpreadAndNoDrift)
{
    JournalRow r;
    r.reading = 7.0;
    r.at = 1000;
    const std::vector<JournalRow> one{r};
    const RunStatistics s = runStatistics(one);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.deviation, 0);
    EXPECT_FALSE(s.driftPerHour.has_value());
    EXPECT_EQ(s.longestGap, 0);
    EXPECT_EQ(spanStatistics(one, 2000, 3000).count, 0);
}
}  // namespace
