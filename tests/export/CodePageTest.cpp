// The export as an older Windows (before 10 1903) runs it, whose manifest
// setting of the UTF-8 code page it does not know: the C library's narrow file
// names are then in the system's code page, which may lack letters of the
// folder's name, and no longer than MAX_PATH. The workbook is saved all the
// same, in every folder of the table, and nothing else is left there.

#include "LoggedRun.h"
#include "ScopedHome.h"
#include "XlsxReadBack.h"
#include "export/SpreadsheetExport.h"
#include "meter/MeasureMode.h"
#include "support/ExportWait.h"
#include "support/RecordingDialogs.h"

#include <QDir>

#include <gtest/gtest.h>
#include <windows.h>

namespace {

struct FolderCase {
    const char* name;
    QString folder;  // under the Documents folder
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SystemCodePage : public ::testing::TestWithParam<FolderCase> {};

TEST(SystemCodePageItself, IsNotUtf8)
{
    EXPECT_NE(GetACP(), static_cast<UINT>(CP_UTF8))
        << "this test program must run without the UTF-8 code page";
}

TEST_P(SystemCodePage, TheWorkbookIsSavedInEveryFolder)
{
    ScopedHome home;
    home.makeDocuments();
    const QString folder = QDir(home.documents()).filePath(GetParam().folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    LoggedRun run(MeasureMode::Ph);
    run.logReadings(25);
    RecordingDialogs dialogs;
    RecordingViewer viewer;
    dialogs.answer = QDir(folder).filePath(u"03071405.xlsx"_qs);
    SpreadsheetExport exporter(run.state, run.grid, run.clock, dialogs, viewer);
    const std::optional<QString> failure = finishedExport(exporter);
    ASSERT_FALSE(failure) << failure->toStdString();
    const XlsxReadBack book(*dialogs.answer);
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    EXPECT_EQ(book.rowCount(0), 26);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{u"03071405.xlsx"_qs});
}

// Past MAX_PATH with the workbook's name.
QString deepFolder()
{
    QStringList parts;
    for (int i = 0; i < 12; ++i) parts.append(u"Messreihe %1 \u00FCber Nacht"_qs.arg(i));
    return parts.join(u'/');
}

INSTANTIATE_TEST_SUITE_P(Folders, SystemCodePage,
                         ::testing::Values(FolderCase{"German", u"J\u00FCrgen"_qs},
                                           FolderCase{"Russian", u"\u0418\u0432\u0430\u043D"_qs},
                                           FolderCase{"OneDrive",
                                                      u"OneDrive - Universit\u00E4t Hamburg/Dokumente"_qs},
                                           FolderCase{"PastMaxPath", deepFolder()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
