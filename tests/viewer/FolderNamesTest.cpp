// Folders as users have them: names beyond plain ASCII, as lab PCs across
// Europe give them. Every file Varnel writes or reads works there: the journal,
// the main window's export, the Runs window's workbook and CSV file, a journal
// read back in the Runs window, and the journal folder opened. Each file reads
// back, and the folder holds nothing but what was saved.
//
// Under Wine the tests run as a user named Jürgen (tools/win/run-tests), so
// the journal folder, which Windows keeps under the user's profile, is
// C:\users\Jürgen\AppData\Local\...; on Linux it goes under each case's folder.

#include "acquisition/DataHome.h"
#include "acquisition/JournalFormat.h"
#include "export/ScopedHome.h"
#include "export/XlsxReadBack.h"
#include "meter/MeasureMode.h"
#include "support/MeterWindow.h"
#include "viewer/RunsWindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

struct FolderCase {
    const char* name;
    const char* profile;    // the user's folder, under the test's own root
    const char* documents;  // where the exports go, in the profile
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QStringList journalLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u"\r\n"_qs, Qt::SkipEmptyParts);
}

class FolderNames : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override
    {
        home.makeDocuments();
        const FolderCase& c = GetParam();
        const QDir root(home.documents());
        profile = root.filePath(QString::fromUtf8(c.profile));
        documents = QDir(profile).filePath(QString::fromUtf8(c.documents));
        ASSERT_TRUE(QDir().mkpath(documents));
#ifdef Q_OS_WIN
        data = std::make_unique<DataHome>();
#else
        const QString local = QDir(profile).filePath(u".local/share"_qs);
        ASSERT_TRUE(QDir().mkpath(local));
        data = std::make_unique<DataHome>(local);
#endif
        window = std::make_unique<MeterWindow>(start);
        window->form.logger().setInterval(1);  // a reading each tick
        for (int s = 1; s <= readings; ++s) window->tickAt(start.addSecs(s), reading);
        ASSERT_EQ(window->ui.state.sampleNo, readings + 1);
        ASSERT_EQ(data->journals().size(), 1);
        journal = data->journals().front();
    }
    void TearDown() override
    {
        window.reset();
    }

    static constexpr int readings = 12;
    const QDateTime start{QDate(2026, 3, 7), QTime(14, 5, 0)};
    const Reading reading{MeasureMode::Ph,  700, Resolution::Hundredths, 250, Compensation::Automatic,
                          TempUnit::Celsius};
    ScopedHome home;
    QString profile;
    QString documents;
    std::unique_ptr<DataHome> data;
    std::unique_ptr<MeterWindow> window;
    QString journal;
};

TEST_P(FolderNames, EveryFileVarnelWritesOrReadsWorksThere)
{
    const QString journalFolder = journal::folder();
    EXPECT_TRUE(QDir::cleanPath(journal).startsWith(QDir::cleanPath(journalFolder)));
    // The journal: the heading and a line for each reading.
    EXPECT_EQ(journalLines(journal).size(), readings + 1) << journal.toStdString();

    // The main window's export, under the preset name.
    const QString workbook = QDir(documents).filePath(u"03071405.xlsx"_qs);
    window->dialogs.answer = workbook;
    window->form.Command1_Click();
    window->ui.waitForExport();
    ASSERT_TRUE(window->dialogs.messages.isEmpty()) << window->dialogs.messages.join(u'\n').toStdString();
    {
        const XlsxReadBack book(workbook);
        ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
        EXPECT_EQ(book.rowCount(0), readings + 1);
        EXPECT_EQ(book.rowTexts(0, 2, 4), QStringList({u"1"_qs, u"03-07"_qs, u"14:05:01"_qs, u"7.00 pH"_qs}));
    }
    EXPECT_EQ(entries(documents), QStringList{u"03071405.xlsx"_qs});

    // The Runs window: the live journal read back, then saved as a workbook
    // and as a CSV file.
    window->form.openRuns(journal);
    RunsWindow* runs = window->form.runsWindow();
    ASSERT_NE(runs, nullptr);
    const QDeadlineTimer loading(10000);
    while ((!runs->shownRun() || runs->shownRun()->rows.size() < readings) && !loading.hasExpired())
        QTest::qWait(20);
    ASSERT_NE(runs->shownRun(), nullptr);
    EXPECT_EQ(runs->shownRun()->rows.size(), static_cast<std::size_t>(readings));
    for (const QString& name : {u"run.xlsx"_qs, u"run.csv"_qs}) {
        window->dialogs.answer = QDir(documents).filePath(name);
        QSignalSpy done(runs, &RunsWindow::exportDone);
        runs->exportRun();
        ASSERT_TRUE(done.wait(30000)) << name.toStdString();
        EXPECT_EQ(runs->statusLabel->text(),
                  u"Saved: "_qs + QDir::toNativeSeparators(*window->dialogs.answer));
    }
    {
        const XlsxReadBack book(QDir(documents).filePath(u"run.xlsx"_qs));
        ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
        EXPECT_EQ(book.rowCount(0), readings + 1);
    }
    EXPECT_EQ(journalLines(QDir(documents).filePath(u"run.csv"_qs)).size(), readings + 1);
    EXPECT_EQ(entries(documents), QStringList({u"03071405.xlsx"_qs, u"run.csv"_qs, u"run.xlsx"_qs}));

    // A journal copied into the folder opens there.
    const QString copy = QDir(documents).filePath(u"copy of the run.csv"_qs);
    ASSERT_TRUE(QFile::copy(journal, copy));
    QSignalSpy loaded(runs, &RunsWindow::runLoaded);
    runs->openJournal(copy);
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_NE(runs->shownRun(), nullptr);
    EXPECT_EQ(QFileInfo(runs->shownRun()->path).absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(runs->shownRun()->rows.size(), static_cast<std::size_t>(readings));

    // The journal folder opened for the operator: its own path, there.
    window->viewer.shown.clear();
    QTest::mouseClick(runs->folderButton, Qt::LeftButton);
    // The folder is made off the window's thread first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->viewer.shown.isEmpty(); }, 10000));
    ASSERT_EQ(window->viewer.shown.size(), 1);
    EXPECT_TRUE(QFileInfo(window->viewer.shown.front()).isDir())
        << window->viewer.shown.front().toStdString();
    EXPECT_EQ(QDir::cleanPath(window->viewer.shown.front()), QDir::cleanPath(journalFolder));
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, FolderNames,
    ::testing::Values(FolderCase{"German", "Users/J\u00FCrgen", "Documents"},
                      FolderCase{"Russian", "Users/\u0418\u0432\u0430\u043D", "Documents"},
                      FolderCase{"OneDrive", "Users/x", "OneDrive - Universit\u00E4t Hamburg/Dokumente"},
                      // Past Windows' old MAX_PATH of 260 characters, file names included.
                      FolderCase{
                          "PastMaxPath", "Users/x",
                          "Projekte/Messreihen 2026/Labor 2 \u00B7 Kalibrierung/Puffer pH 4, 7 und 10/"
                          "Probe 17 \u00FCber Nacht bei 25 \u00B0C/Elektrode B (neu)/Auswertung f\u00FCr "
                          "den Bericht an die Arbeitsgruppe/Rohdaten und Export/Zweiter Durchlauf"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
