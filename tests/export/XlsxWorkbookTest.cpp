// The workbook over libxlsxwriter on its own: a workbook that cannot be made,
// one given up half written, and one whose saving fails each leave nothing in
// the folder, temporary files included, and hold nothing open afterwards; a
// file that cannot be made is the folder's trouble, not a full disk's.

#include "export/XlsxWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <set>

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// What this process holds open, where the system tells it.
std::set<QString> openFiles()
{
    std::set<QString> open;
#ifndef Q_OS_WIN
    const QDir fds(u"/proc/self/fd"_qs);
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        open.insert(fd + u" -> "_qs + QFileInfo(fds.filePath(fd)).symLinkTarget());
#endif
    return open;
}

// A workbook of `sheets` sheets of `rows` rows each, its cells written.
void fill(XlsxWorkbook& book, int sheets, int rows)
{
    for (int s = 0; s < sheets; ++s) {
        ASSERT_FALSE(book.addSheet());
        for (int r = 0; r < rows; ++r) {
            ASSERT_FALSE(book.writeNumber(static_cast<std::uint32_t>(r), 0, r));
            ASSERT_FALSE(book.writeString(static_cast<std::uint32_t>(r), 1, "7.00 pH"));
        }
    }
}

class Workbook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString inDir(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    const std::set<QString> openBefore = openFiles();
};

TEST_F(Workbook, AFileThatCannotBeMadeIsTheFoldersTroubleNotTheDisks)
{
    struct Case {
        const char* name;
        QString path;
        Error::Code code;
    };
    // Windows refuses to open a folder as a file as it refuses a file the user may not write.
#ifdef Q_OS_WIN
    constexpr Error::Code folderInThePlace = Error::Code::NoAccess;
#else
    constexpr Error::Code folderInThePlace = Error::Code::Folder;
#endif
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"a folder"_qs));
    for (const Case& c :
         {Case{"in a folder that is not there", inDir(u"gone/run.xlsx"_qs), Error::Code::Folder},
          Case{"where a folder is", inDir(u"a folder"_qs), folderInThePlace}}) {
        XlsxWorkbook book;
        ASSERT_FALSE(book.open(c.path, dir.path())) << c.name;
        fill(book, 1, 10);
        const std::optional<Error> error = book.close();
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code, c.code) << c.name << ": " << error->reason.toStdString();
        EXPECT_TRUE(error->reason.startsWith(u"the workbook could not be written: "_qs)) << c.name;
        EXPECT_EQ(entries(dir.path()), QStringList{u"a folder"_qs}) << c.name;
    }
    EXPECT_EQ(openFiles(), openBefore);
}

TEST_F(Workbook, OneGivenUpHalfWrittenLeavesNothing)
{
    {
        XlsxWorkbook book;
        ASSERT_FALSE(book.open(inDir(u"run.xlsx"_qs), dir.path()));
        fill(book, 3, 20000);
        EXPECT_EQ(entries(dir.path()).size(), 1) << "its temporary files' folder";
    }
    EXPECT_EQ(entries(dir.path()), QStringList()) << "neither the workbook nor a temporary file";
    EXPECT_EQ(openFiles(), openBefore);
}

TEST_F(Workbook, OneThatFailsToSaveLeavesNothingOfItsTemporaryFiles)
{
    // Three sheets, none of them packed: the workbook's file cannot be made.
    XlsxWorkbook book;
    ASSERT_FALSE(book.open(inDir(u"gone/run.xlsx"_qs), dir.path()));
    fill(book, 3, 20000);
    EXPECT_TRUE(book.close());
    EXPECT_EQ(entries(dir.path()), QStringList());
    EXPECT_EQ(openFiles(), openBefore);
}

TEST_F(Workbook, OneSavedIsTheOnlyFileLeft)
{
    XlsxWorkbook book;
    ASSERT_FALSE(book.open(inDir(u"run.xlsx"_qs), dir.path()));
    fill(book, 2, 1000);
    const std::optional<Error> error = book.close();
    ASSERT_FALSE(error) << error->reason.toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList{u"run.xlsx"_qs});
    EXPECT_GT(QFileInfo(inDir(u"run.xlsx"_qs)).size(), 1000);
    EXPECT_EQ(openFiles(), openBefore);
}

}  // namespace
