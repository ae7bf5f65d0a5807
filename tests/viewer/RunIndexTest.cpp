// The list of runs from the journal folder: summed up from each journal's head
// and tail, newest first, files that are not journals named as such.

#include "JournalFiles.h"
#include "acquisition/DataHome.h"
#include "acquisition/JournalFormat.h"
#include "meter/MeasureMode.h"
#include "support/ReadingPrinter.h"
#include "viewer/RunIndex.h"
#include "viewer/RunListModel.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
const QTimeZone utc(0);
const QDateTime base(QDate(2026, 1, 1), QTime(8, 0, 0), utc);

TEST(RunIndex, ListsAThousandJournalsNewestFirstFromTheirHeadsAndTails)
{
    DataHome home;
    const QString folder = journal::folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto runMode = [](int i) { return i % 3 == 0 ? MeasureMode::Mv : MeasureMode::Ph; };
    for (int i = 0; i < 1000; ++i) {
        const QDateTime start = base.addSecs(i * 3600);
        const MeasureMode mode = runMode(i);
        writeFile(folder + u'/' + journal::fileName(start, mode, 1),
                  journalBytes(mode, drifting(start, 3 + i % 5, 5)));
    }
    // A long run, longer than the head and the tail the list reads together.
    const QDateTime longStart = base.addSecs(-86400);
    writeFile(folder + u'/' + journal::fileName(longStart, MeasureMode::Ph, 1),
              journalBytes(MeasureMode::Ph, drifting(longStart, 50000, 1)));
    writeFile(folder + u"/notes.csv"_qs, "shopping list\n");
    // A run's events beside its journal are no run of their own.
    writeFile(journal::eventsPath(folder + u'/' + journal::fileName(longStart, MeasureMode::Ph, 1)),
              journal::bom() + journal::csvLine(journal::eventHeadings()));

    RunIndex index;
    const auto& runs = index.refresh(folder);
    ASSERT_EQ(runs.size(), 1002u);
    EXPECT_EQ(runs.front().fileName, journal::fileName(base.addSecs(999 * 3600), runMode(999), 1));
    EXPECT_EQ(runs.front().readings, 3 + 999 % 5);
    EXPECT_EQ(runs.front().startAt, base.addSecs(999 * 3600).toSecsSinceEpoch());
    EXPECT_EQ(runs.front().endAt - runs.front().startAt, (2 + 999 % 5) * 5);
    EXPECT_EQ(runs.front().mode, runMode(999));
    EXPECT_EQ(runs[1].mode, runMode(998));
    for (std::size_t i = 1; i < runs.size(); ++i)
        if (runs[i].hasRows && runs[i - 1].hasRows) {
            ASSERT_GE(runs[i - 1].startAt, runs[i].startAt) << i;
        }

    const auto longRun = std::find_if(runs.begin(), runs.end(), [&](const RunSummary& r) {
        return r.fileName == journal::fileName(longStart, MeasureMode::Ph, 1);
    });
    ASSERT_NE(longRun, runs.end());
    EXPECT_EQ(longRun->readings, 50000);
    EXPECT_EQ(longRun->endAt - longRun->startAt, 49999);
    const auto notes = std::find_if(runs.begin(), runs.end(),
                                    [](const RunSummary& r) { return r.fileName == u"notes.csv"_qs; });
    ASSERT_NE(notes, runs.end());
    EXPECT_FALSE(notes->readable);
    EXPECT_TRUE(notes->problem.contains(u"heading"_qs));

    // A journal that grew is read again; the others are kept.
    const QString grown = runs.front().path;
    writeFile(grown, journalBytes(runMode(999), drifting(base.addSecs(999 * 3600), 40, 5)));
    EXPECT_EQ(index.refresh(folder).front().readings, 40);
}

TEST(RunListModel, PutsTheLiveRunOnTopAsRunningWithItsDevice)
{
    DataHome home;
    const QString folder = journal::folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString older = folder + u'/' + journal::fileName(base, MeasureMode::Ph, 1);
    const QString newer = folder + u'/' + journal::fileName(base.addSecs(60), MeasureMode::Mv, 1);
    writeFile(older, journalBytes(MeasureMode::Ph, drifting(base, 4, 5)));
    writeFile(newer, journalBytes(MeasureMode::Mv, drifting(base.addSecs(60), 2, 5)));

    RunListModel model;
    RunIndex index;
    model.setLive(older, u"/dev/ttyUSB0"_qs);
    model.setRuns(index.refresh(folder));
    ASSERT_EQ(model.rowCount(), 2);
    const auto cell = [&](int row, int col) {
        return model.data(model.index(row, col), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(cell(0, RunListModel::File), QFileInfo(older).fileName());
    EXPECT_EQ(cell(0, RunListModel::End), u"running"_qs);
    EXPECT_EQ(cell(0, RunListModel::Device), u"/dev/ttyUSB0"_qs);
    EXPECT_EQ(cell(0, RunListModel::Readings), u"4"_qs);
    EXPECT_EQ(cell(0, RunListModel::Start), u"2026-01-01 08:00:00"_qs);
    EXPECT_EQ(cell(0, RunListModel::Duration), u"15 s"_qs);
    EXPECT_EQ(cell(1, RunListModel::Mode), u"mV"_qs);
    EXPECT_EQ(cell(1, RunListModel::End), u"2026-01-01 08:01:05"_qs);
    EXPECT_EQ(cell(1, RunListModel::Device), u"not recorded"_qs);
    EXPECT_EQ(model.headerData(RunListModel::Readings, Qt::Horizontal, Qt::DisplayRole).toString(),
              u"Readings"_qs);

    writeFile(older, journalBytes(MeasureMode::Ph, drifting(base, 9, 5)));
    EXPECT_TRUE(model.setLiveSummary(summarizeJournal(QFileInfo(older).absoluteFilePath())));
    EXPECT_EQ(cell(0, RunListModel::Readings), u"9"_qs);
}

struct StartCase {
    const char* name;
    QString file;    // the journal's name
    int firstAfter;  // seconds from the named start to the first reading
    const char* start;
    const char* duration;
    const char* tip;  // in the Start cell's tooltip
};

TEST(RunListModel, StartsARunWhereItsFilesNameSaysOrSaysWhyNot)
{
    const QDateTime named(QDate(2026, 12, 24), QTime(14, 5, 9), QTimeZone(3600));
    const std::vector<StartCase> cases{
        {"the meter came a minute late", u"2026-12-24_14-05-09_pH.csv"_qs, 65, "2026-12-24 14:05:09",
         "1 min 25 s",
         "started 2026-12-24 14:05:09, as its file's name says; its first reading came 2026-12-24 14:06:14"},
        {"the first reading on the first interval", u"2026-12-24_14-05-09_pH.csv"_qs, 5,
         "2026-12-24 14:05:09", "25 s", "as its file's name says"},
        {"a file renamed by hand", u"calibration.csv"_qs, 5, "2026-12-24 14:05:14", "20 s",
         "its file's name gives no start"},
        {"a name years before its readings", u"2020-01-01_00-00-00_pH.csv"_qs, 5, "2026-12-24 14:05:14",
         "20 s", "its file's name gives no start"},
        {"a name after its first reading", u"2026-12-24_15-00-00_pH.csv"_qs, 5, "2026-12-24 14:05:14", "20 s",
         "its file's name gives no start"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataHome home;
        const QString path = QDir(home.path()).filePath(c.file);
        writeFile(path, journalBytes(MeasureMode::Ph, drifting(named.addSecs(c.firstAfter), 5, 5)));
        RunListModel model;
        model.setRuns({summarizeJournal(path)});
        const QModelIndex start = model.index(0, RunListModel::Start);
        EXPECT_EQ(model.data(start, Qt::DisplayRole).toString(), QString::fromUtf8(c.start));
        EXPECT_EQ(model.data(model.index(0, RunListModel::Duration), Qt::DisplayRole).toString(),
                  QString::fromUtf8(c.duration));
        EXPECT_TRUE(model.data(start, Qt::ToolTipRole).toString().contains(QString::fromUtf8(c.tip)))
            << model.data(start, Qt::ToolTipRole).toString().toStdString();
    }
}

struct DeviceCase {
    const char* name;
    int rows;
    std::vector<std::pair<int, QString>> changes;  // from row (counted from 0) on, the device
    bool column;
    const char* shown;
};

TEST(RunListModel, NamesTheDeviceOfEachEarlierRunFromItsFirstAndLastRows)
{
    const std::vector<DeviceCase> cases{
        {"a journal from before devices were named", 5, {}, false, "not recorded"},
        {"one device", 5, {{0, u"/dev/ttyUSB1"_qs}}, true, "/dev/ttyUSB1"},
        {"another port chosen",
         5,
         {{0, u"/dev/ttyUSB0"_qs}, {3, u"USB Serial Port (COM3)"_qs}},
         true,
         "/dev/ttyUSB0, then USB Serial Port (COM3)"},
        // Longer than the head and the tail read together: a device between them is not seen.
        {"a long run over three ports",
         50000,
         {{0, u"/dev/ttyUSB0"_qs}, {20000, u"/dev/ttyACM0"_qs}, {40000, u"/dev/ttyUSB1"_qs}},
         true,
         "/dev/ttyUSB0, then /dev/ttyUSB1"},
        {"rows that name none", 3, {{0, QString()}}, true, "not recorded"},
    };
    DataHome home;
    const QString folder = journal::folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DeviceCase& c = cases[i];
        const QDateTime start = base.addSecs(static_cast<qint64>(i) * 86400);
        std::vector<TestReading> readings = drifting(start, c.rows, 1);
        for (const auto& [from, device] : c.changes)
            for (std::size_t r = static_cast<std::size_t>(from); r < readings.size(); ++r)
                readings[r].device = device;
        writeFile(folder + u'/' + journal::fileName(start, MeasureMode::Ph, 1),
                  journalBytes(MeasureMode::Ph, readings, c.column));
    }
    RunListModel model;
    RunIndex index;
    model.setRuns(index.refresh(folder));
    ASSERT_EQ(model.rowCount(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int row = static_cast<int>(cases.size() - 1 - i);  // newest first
        EXPECT_EQ(model.data(model.index(row, RunListModel::Device), Qt::DisplayRole).toString(),
                  QString::fromUtf8(cases[i].shown));
    }

    // The live run: its first row's device, then the one the window reads from now.
    model.setLive(model.run(cases.size() - 2).path, u"/dev/ttyUSB2"_qs);
    model.setRuns(index.refresh(folder));
    EXPECT_EQ(model.data(model.index(0, RunListModel::Device), Qt::DisplayRole).toString(),
              u"/dev/ttyUSB1, then /dev/ttyUSB2"_qs);
}
}  // namespace
