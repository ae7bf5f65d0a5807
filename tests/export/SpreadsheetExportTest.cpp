#include "LoggedRun.h"
#include "ScopedHome.h"
#include "XlsxReadBack.h"
#include "export/SpreadsheetExport.h"
#include "meter/MeasureMode.h"
#include "support/ExportWait.h"
#include "support/FakeClock.h"
#ifndef Q_OS_WIN
#include "support/FileSizeLimit.h"
#endif
#include "support/QtPrinters.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <set>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif

namespace {
// Every case table below names its rows; GoogleTest prints the name.
template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const QString degree = u"\u00B0"_qs;

// A grid row as five texts, the sheet's columns A to E: a column the log does
// not have (the fifth in mV mode) reads as blank.
QStringList gridRow(const LogGrid& grid, std::int64_t row)
{
    QStringList texts;
    for (int c = 0; c < 5; ++c) texts.append(c < grid.columns() ? grid.text(row, c) : QString());
    return texts;
}

const QStringList blankRow{u""_qs, u""_qs, u""_qs, u""_qs, u""_qs};

// Everything in a folder, hidden entries included: a left-over temporary file shows.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override { home.makeDocuments(); }

    QString inDocuments(const QString& name) const { return QDir(home.documents()).filePath(name); }

    // The failure message, if any; the export tells its outcome once, when the dialog has answered.
    std::optional<QString> exportRun(const LoggedRun& run, std::int64_t rowsPerSheet = LogWorkbook::sheetRows)
    {
        SpreadsheetExport exporter(run.state, run.grid, run.clock, dialogs, viewer, rowsPerSheet);
        return finishedExport(exporter);
    }

    ScopedHome home;
    RecordingDialogs dialogs;
    RecordingViewer viewer;
};

// ---------------------------------------------------------------------------
// What the sheet holds

struct LayoutCase {
    const char* name;
    MeasureMode mode;
    int readings;
    QStringList headings;  // sheet row 1, columns A to E
};

class ExportLayout : public ExportTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ExportLayout, SheetHoldsEveryLogTextFromA1ThroughTheBlankRow)
{
    const LayoutCase& c = GetParam();
    LoggedRun run(c.mode);
    run.logReadings(c.readings);
    const QString target = inDocuments(u"run.xlsx"_qs);
    dialogs.answer = target;
    const auto failure = exportRun(run);

    ASSERT_EQ(failure, std::nullopt);
    EXPECT_EQ(viewer.shown, QStringList{target});
    const XlsxReadBack book(target);
    ASSERT_EQ(book.error(), u""_qs);
    ASSERT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(book.rowTexts(0, 1, 5), c.headings);
    // Grid row r is sheet row r + 1, grid column k sheet column k + 1.
    ASSERT_EQ(run.state.sampleNo, c.readings + 1);
    for (std::int64_t r = 0; r <= run.state.sampleNo; ++r)
        EXPECT_EQ(book.rowTexts(0, static_cast<int>(r) + 1, 5), gridRow(run.grid, r)) << "grid row " << r;
    // The last row copied is the empty row the next reading would fill: blank
    // in the sheet as in the log, with nothing after it.
    EXPECT_EQ(gridRow(run.grid, run.state.sampleNo), blankRow);
    EXPECT_EQ(book.rowCount(0), run.state.sampleNo);
    EXPECT_EQ(book.colCount(0), run.grid.columns());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ExportLayout,
    ::testing::Values(
        LayoutCase{"OnePhReading",
                   MeasureMode::Ph,
                   1,
                   {u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs, u"Temp"_qs}},
        LayoutCase{"PhRunPastTheTenthReading",
                   MeasureMode::Ph,
                   14,
                   {u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs, u"Temp"_qs}},
        // The mV log has four columns and so has its sheet.
        LayoutCase{"MvRun", MeasureMode::Mv, 3, {u"SN"_qs, u"Date"_qs, u"Time"_qs, u"Measure"_qs, u""_qs}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, TemperatureTextsReachTheSheetAsTheLogShowsThem)
{
    struct Temp {
        std::int16_t tenths;
        int celsius;
        int manual;
        QString text;
    };
    const std::vector<Temp> temps{{250, 1, 0, u"25.0"_qs + degree + u"C(ATC)"_qs},
                                  {250, 0, 1, u"77.0"_qs + degree + u"F(MTC)"_qs},
                                  {-47, 1, 0, u"-4.7"_qs + degree + u"C(ATC)"_qs}};
    LoggedRun run(MeasureMode::Ph);
    for (const Temp& t : temps) {
        run.logReading([&t](WindowState& s) {
            s.phValue = 700;
            s.hundredthsFlag = 1;
            s.tempValue = t.tenths;
            s.celsiusFlag = t.celsius;
            s.manualCompFlag = t.manual;
        });
    }
    const QString target = inDocuments(u"temps.xlsx"_qs);
    dialogs.answer = target;
    ASSERT_EQ(exportRun(run), std::nullopt);

    const XlsxReadBack book(target);
    ASSERT_EQ(book.error(), u""_qs);
    for (std::size_t i = 0; i < temps.size(); ++i) {
        EXPECT_EQ(book.text(0, static_cast<int>(i) + 2, 5), temps[i].text);
        EXPECT_EQ(book.text(0, static_cast<int>(i) + 2, 4), u"7.00 pH"_qs);
    }
}

// ---------------------------------------------------------------------------
// The save dialog

struct PresetCase {
    const char* name;
    QDateTime at;
    const char16_t* fileName;
};

class PresetName : public ExportTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetName, IsMonthDayHourMinuteInTheDocumentsFolder)
{
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(1);
    run.clock.set(GetParam().at);
    exportRun(run);  // the operator cancels

    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].title, u"Export Data"_qs);
    EXPECT_EQ(dialogs.saves[0].filters, u"EXCEL(*.xlsx);;All File(*.*)"_qs);
    EXPECT_EQ(dialogs.saves[0].presetPath, inDocuments(QString::fromUtf16(GetParam().fileName)));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PresetName,
    ::testing::Values(
        PresetCase{"NewYearMorning", QDateTime(QDate(2026, 1, 1), QTime(9, 5, 0)), u"01010905.xlsx"},
        PresetCase{"Afternoon", QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)), u"03071405.xlsx"},
        PresetCase{"LastMinuteOfTheYear", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)),
                   u"12312359.xlsx"}),
    [](const auto& info) { return std::string(info.param.name); });

// A cancel while the workbook is written saves nothing, tells nothing and
// shows nothing: no file under the name, no temporary file beside it.
TEST_F(ExportTest, ACancelWhileTheWorkbookIsWrittenLeavesNoFile)
{
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(10'000);  // past the first look at the cancel
    const QString target = inDocuments(u"run.xlsx"_qs);
    dialogs.answer = target;
    SpreadsheetExport exporter(run.state, run.grid, run.clock, dialogs, viewer);
    QObject::connect(&exporter, &SpreadsheetExport::started, &exporter, &SpreadsheetExport::cancel);
    EXPECT_EQ(finishedExport(exporter), std::nullopt);

    EXPECT_TRUE(viewer.shown.isEmpty());
    EXPECT_EQ(entries(home.documents()), QStringList());
}

TEST_F(ExportTest, PresetFieldsComeFromOneClockReadingAtMidnight)
{
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(1);
    // A second passes at every reading of the clock.
    FakeClock clock(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    clock.stepEachReading(1);
    SpreadsheetExport exporter(run.state, run.grid, clock, dialogs, viewer);
    EXPECT_EQ(finishedExport(exporter), std::nullopt) << "the operator cancels";

    ASSERT_EQ(dialogs.saves.size(), 1u);
    // A second reading for the time would give 12310000 or 01012359.
    EXPECT_EQ(QFileInfo(dialogs.saves[0].presetPath).fileName(), u"12312359.xlsx"_qs);
}

#ifndef Q_OS_WIN  // the XDG folders of a Linux desktop
struct FolderCase {
    const char* name;
    bool documents;            // $HOME/Documents exists
    const char* userDirsLine;  // the desktop's user-dirs.dirs entry, if any
    const char* expected;      // the preset's folder under $HOME ("" for $HOME itself)
};

class PresetFolder : public ExportTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(PresetFolder, IsTheUsersDocumentsFolder)
{
    const FolderCase& c = GetParam();
    if (!c.documents) {
        ASSERT_TRUE(QDir(home.documents()).removeRecursively());
    }
    if (c.userDirsLine) {
        const QDir home_(home.path());
        ASSERT_TRUE(home_.mkpath(u".config"_qs));
        ASSERT_TRUE(home_.mkpath(QString::fromUtf8(c.expected)));
        QFile dirs(home_.filePath(u".config/user-dirs.dirs"_qs));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(c.userDirsLine);
    }
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(1);
    exportRun(run);

    ASSERT_EQ(dialogs.saves.size(), 1u);
    const QString folder = QDir(home.path()).filePath(QString::fromUtf8(c.expected));
    EXPECT_EQ(QFileInfo(dialogs.saves[0].presetPath).absolutePath(), QDir::cleanPath(folder));
    EXPECT_EQ(QFileInfo(dialogs.saves[0].presetPath).fileName(), u"01010905.xlsx"_qs);
}

INSTANTIATE_TEST_SUITE_P(Homes, PresetFolder,
                         ::testing::Values(FolderCase{"Documents", true, nullptr, "Documents"},
                                           FolderCase{"DesktopNamesItsOwn", false,
                                                      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente"},
                                           // No folder to open the dialog on: the home folder instead.
                                           FolderCase{"NoDocumentsFolder", false, nullptr, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

TEST_F(ExportTest, CancelWritesNothing)
{
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(3);
    dialogs.answer = std::nullopt;
    const auto failure = exportRun(run);

    EXPECT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_TRUE(viewer.shown.isEmpty());
    EXPECT_EQ(entries(home.documents()), QStringList());
#ifndef Q_OS_WIN  // Windows' own folders stand beside Documents
    EXPECT_EQ(entries(home.path()), QStringList{u"Documents"_qs});
#endif
}

TEST_F(ExportTest, TwoExportsInOneMinuteShareThePresetAndTheSecondReplacesTheFirst)
{
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(2);
    dialogs.takesPreset = true;  // and confirms replacing the first file
    EXPECT_EQ(exportRun(run), std::nullopt);
    run.logReadings(1);  // five seconds on: the same minute
    EXPECT_EQ(exportRun(run), std::nullopt);

    ASSERT_EQ(dialogs.saves.size(), 2u);
    EXPECT_EQ(dialogs.saves[0].presetPath, dialogs.saves[1].presetPath);
    EXPECT_EQ(viewer.shown, QStringList(2, dialogs.saves[0].presetPath));
    const XlsxReadBack book(dialogs.saves[1].presetPath);
    ASSERT_EQ(book.error(), u""_qs);
    EXPECT_EQ(book.rowCount(0), 4);  // headings and three readings
    EXPECT_EQ(book.rowTexts(0, 4, 5), gridRow(run.grid, 3));
    EXPECT_EQ(entries(home.documents()), QStringList{u"01010905.xlsx"_qs});
}

// ---------------------------------------------------------------------------
// Logs longer than a sheet

struct SheetsCase {
    const char* name;
    int rowsPerSheet;
    int readings;
    int sheets;
};

class ContinuationSheets : public ExportTest, public ::testing::WithParamInterface<SheetsCase> {};

TEST_P(ContinuationSheets, LongLogGoesOnWithTheHeadingsRepeated)
{
    const SheetsCase& c = GetParam();
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(c.readings);
    const QString target = inDocuments(u"long.xlsx"_qs);
    dialogs.answer = target;
    const auto failure = exportRun(run, c.rowsPerSheet);

    ASSERT_EQ(failure, std::nullopt);
    const XlsxReadBack book(target);
    ASSERT_EQ(book.error(), u""_qs);
    ASSERT_EQ(book.sheetCount(), c.sheets);
    std::int64_t reading = 0;
    for (int s = 0; s < book.sheetCount(); ++s) {
        EXPECT_EQ(book.rowTexts(s, 1, 5), gridRow(run.grid, 0)) << "sheet " << s;
        if (s + 1 < book.sheetCount()) {
            EXPECT_EQ(book.rowCount(s), c.rowsPerSheet) << "sheet " << s;
        }
        EXPECT_LE(book.rowCount(s), c.rowsPerSheet) << "sheet " << s;
        for (int row = 2; row <= book.rowCount(s); ++row)
            EXPECT_EQ(book.rowTexts(s, row, 5), gridRow(run.grid, ++reading))
                << "sheet " << s << " row " << row;
    }
    EXPECT_EQ(reading, c.readings);  // every reading once, in order
}

INSTANTIATE_TEST_SUITE_P(Lengths, ContinuationSheets,
                         ::testing::Values(SheetsCase{"ThreeSheets", 4, 7, 3},
                                           // The blank row after a full sheet opens no sheet of its own.
                                           SheetsCase{"ExactlyTwoFullSheets", 4, 6, 2},
                                           SheetsCase{"FitsOneSheet", 4, 3, 1},
                                           SheetsCase{"OneReadingPerSheet", 2, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Failures

const QByteArray olderExport = "an older export";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot prepare the test's file");
}

constexpr const char* folderAdvice = "Choose a folder you may save in.";
constexpr const char* targetAdvice = "Close the file where it is open, or choose another name.";
constexpr const char* diskAdvice = "Make room on the disk, or choose another folder.";

#ifdef Q_OS_WIN
// A spreadsheet program holds the file it has open against any change: the
// export says so, and the file stays as it was.
TEST_F(ExportTest, ATargetOpenInAnotherProgramIsToldAndKept)
{
    const QString target = inDocuments(u"open.xlsx"_qs);
    writeFile(target, olderExport);
    const HANDLE held =
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()), GENERIC_READ,
                    0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(5);
    dialogs.answer = target;
    const std::optional<QString> failure = exportRun(run);
    CloseHandle(held);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(u"is open in another program"_qs)) << failure->toStdString();
    EXPECT_TRUE(failure->contains(QString::fromUtf8(targetAdvice))) << failure->toStdString();
    EXPECT_EQ(contents(target), olderExport);
    EXPECT_EQ(entries(QFileInfo(target).absolutePath()), QStringList{u"open.xlsx"_qs});
    EXPECT_TRUE(viewer.shown.isEmpty());
}
#else  // failures the Linux file systems make
struct FailureCase {
    const char* name;
    // Makes what the case needs in the folder and gives the target the operator confirms.
    QString (*prepare)(const QDir& dir);
    const char* reason;      // in the message: why
    const char* advice;      // and what to do
    bool needsUnprivileged;  // permission bits do not bind a privileged user
    bool fileSizeLimit;      // writes fail once a file passes a few hundred bytes
};

class ExportFailure : public ExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailure, SaysWhyAndLeavesNoFile)
{
    const FailureCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = c.prepare(QDir(dir.path()));
    const QFileInfo before(target);
    const QString folder = before.absolutePath();
    if (c.needsUnprivileged && (before.exists() ? before.isWritable() : QFileInfo(folder).isWritable()))
        GTEST_SKIP() << "permission bits do not bind this user";
    const bool existed = before.exists();
    const QByteArray old = contents(target);
    const QStringList folderBefore = entries(folder);

    LoggedRun run(MeasureMode::Ph);
    run.logReadings(40);
    dialogs.answer = target;
    std::optional<QString> failure;
    {
#ifdef Q_OS_WIN
        if (c.fileSizeLimit) GTEST_SKIP() << "no file size limit on Windows";
#else
        std::optional<FileSizeLimit> limit;
        if (c.fileSizeLimit) limit.emplace(512);
#endif
        failure = exportRun(run);
    }

    ASSERT_TRUE(failure.has_value());
    const QString& message = *failure;
    EXPECT_TRUE(message.startsWith(u"Export failed: "_qs)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.advice))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(target))) << message.toStdString();
    EXPECT_TRUE(viewer.shown.isEmpty());
    // No half file under the target's name, no temporary file left beside it,
    // and a file that was there is as it was.
    EXPECT_EQ(QFileInfo::exists(target), existed);
    EXPECT_EQ(contents(target), old);
    EXPECT_EQ(entries(folder), folderBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ExportFailure,
    ::testing::Values(
        FailureCase{"MissingFolder", [](const QDir& d) { return d.filePath(u"no such folder/run.xlsx"_qs); },
                    "No such file or directory", folderAdvice, false, false},
        // sysfs takes no new file, not even from root.
        FailureCase{"FolderThatTakesNoFile", [](const QDir&) { return u"/sys/01010905.xlsx"_qs; },
                    "Permission denied", folderAdvice, false, false},
        FailureCase{"ReadOnlyFolder",
                    [](const QDir& d) {
                        d.mkdir(u"locked"_qs);
                        QFile::setPermissions(d.filePath(u"locked"_qs), QFile::ReadOwner | QFile::ExeOwner);
                        return d.filePath(u"locked/run.xlsx"_qs);
                    },
                    "Permission denied", folderAdvice, true, false},
        FailureCase{"ReadOnlyFile",
                    [](const QDir& d) {
                        const QString path = d.filePath(u"run.xlsx"_qs);
                        writeFile(path, olderExport);
                        QFile::setPermissions(path, QFile::ReadOwner);
                        return path;
                    },
                    "is read-only", targetAdvice, true, false},
        FailureCase{"FolderInThePlaceOfTheFile",
                    [](const QDir& d) {
                        d.mkdir(u"run.xlsx"_qs);
                        return d.filePath(u"run.xlsx"_qs);
                    },
                    "is a folder", targetAdvice, false, false},
        FailureCase{"DiskFullOverAnOlderExport",
                    [](const QDir& d) {
                        const QString path = d.filePath(u"run.xlsx"_qs);
                        writeFile(path, olderExport);
                        return path;
                    },
                    "File too large", diskAdvice, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The descriptors this process holds open, as "number -> what it is".
std::set<QString> openDescriptors()
{
    std::set<QString> open;
    const QDir fds(u"/proc/self/fd"_qs);
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        open.insert(fd + u" -> "_qs + QFileInfo(fds.filePath(fd)).symLinkTarget());
    return open;
}

// A disk of its own, a tiny tmpfs, mounted while it lives.
class SmallDisk {
public:
    explicit SmallDisk(const QString& size)
    {
        mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                                             (u"size="_qs + size).toUtf8().constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    unsigned long long freeBlocks() const
    {
        struct statvfs fs {};
        return ::statvfs(QFile::encodeName(dir_.path()).constData(), &fs) == 0 ? fs.f_bfree : 0;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// Disks from far too small to just big enough for the workbook, in one sheet
// and in several: each failed export gives all its space back at once, and its
// descriptors, as a good one does.
TEST_F(ExportTest, FailureOnAFullDiskGivesItsSpaceAndDescriptorsBackAtOnce)
{
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(3000);
    int failures = 0;
    int saved = 0;
    for (const std::int64_t rowsPerSheet : {LogWorkbook::sheetRows, std::int64_t{1000}}) {
        for (int kib = 16; kib <= 1024; kib += kib < 128 ? 16 : 8) {
            const SmallDisk disk(QString::number(kib) + u"k"_qs);
            if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
            const auto freeBefore = disk.freeBlocks();
            const std::set<QString> before = openDescriptors();
            dialogs.answer = QDir(disk.path()).filePath(u"run.xlsx"_qs);
            const std::optional<QString> failure = exportRun(run, rowsPerSheet);
            EXPECT_EQ(openDescriptors(), before) << kib << " KiB";
            if (!failure) {
                ++saved;
                EXPECT_EQ(entries(disk.path()), QStringList{u"run.xlsx"_qs});
                break;  // room enough from here on
            }
            ++failures;
            const std::string where = std::to_string(kib) + " KiB, " + failure->toStdString();
            EXPECT_TRUE(failure->contains(QString::fromUtf8(diskAdvice))) << where;
            EXPECT_EQ(disk.freeBlocks(), freeBefore) << where;
            EXPECT_TRUE(entries(disk.path()).isEmpty()) << where;
        }
    }
    EXPECT_GT(failures, 4);
    EXPECT_EQ(saved, 2) << "the largest disks take the workbook";
}

#endif

struct BadLogCase {
    const char* name;
    void (*spoil)(LoggedRun& run);
    const char* reason;
};

class ExportOfABadLog : public ExportTest, public ::testing::WithParamInterface<BadLogCase> {};

TEST_P(ExportOfABadLog, FailsWithTheReasonAndLeavesNoFile)
{
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(3);
    GetParam().spoil(run);
    const QString target = inDocuments(u"run.xlsx"_qs);
    dialogs.answer = target;
    const auto failure = exportRun(run);

    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(QString::fromUtf8(GetParam().reason))) << failure->toStdString();
    EXPECT_TRUE(viewer.shown.isEmpty());
    EXPECT_EQ(entries(home.documents()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Logs, ExportOfABadLog,
                         ::testing::Values(BadLogCase{
                             "SampleNoPastTheGrid",
                             [](LoggedRun& run) { run.state.sampleNo = run.grid.rows(); },
                             "the log could not be read"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, NothingLoggedMeansNothingToExport)
{
    LoggedRun run(MeasureMode::Ph);
    const SpreadsheetExport exporter(run.state, run.grid, run.clock, dialogs, viewer);
    EXPECT_FALSE(exporter.hasReadings());
    run.logReadings(1);
    EXPECT_TRUE(exporter.hasReadings());
}

}  // namespace
