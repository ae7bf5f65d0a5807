// Putting a finished file in the place of the target on Windows: a holder
// that lets go within a moment (an antivirus, the indexer) is waited for; one
// that does not is told as another program holding the file, and a file the
// operator may not change as just that, not as open elsewhere.

#include "export/DiskSteps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A finished file staged beside an older target, which a holder opens as a
// scanner opens a new file: reading, sharing nothing.
class MoveIntoPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeFile(staged, "new");
        writeFile(target, "old");
        held = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                           GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }

    QTemporaryDir dir;
    const QString staged = dir.filePath(u"staged.part"_qs);
    const QString target = dir.filePath(u"run.xlsx"_qs);
    HANDLE held = INVALID_HANDLE_VALUE;
};

TEST_F(MoveIntoPlace, WaitsForAHolderThatLetsGoWithinAMoment)
{
    std::thread scanner([this] {
        Sleep(150);
        CloseHandle(held);
    });
    const std::optional<Error> error = moveIntoPlace(staged, target);
    scanner.join();
    EXPECT_FALSE(error) << error->reason.toStdString();
    EXPECT_EQ(contents(target), "new");
    EXPECT_FALSE(QFile::exists(staged));
}

TEST_F(MoveIntoPlace, AHolderThatStaysIsAnotherProgramAndTheFileIsKept)
{
    const std::optional<Error> error = moveIntoPlace(staged, target);
    CloseHandle(held);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, Error::Code::Busy);
    EXPECT_TRUE(error->reason.endsWith(u" is open in another program, which keeps it from being replaced"_qs))
        << error->reason.toStdString();
    EXPECT_EQ(contents(target), "old");
}

// What each refusal means. Wine keeps no permissions on files, so a denial by
// them is told here from the two errors Windows gives for it.
TEST(ReplaceError, TellsAHeldFileFromOneThatMayNotBeChanged)
{
    struct Case {
        const char* name;
        DWORD move;
        DWORD probe;  // opening the target for deleting it, shared with all
        Error::Code code;
        const char* says;
    };
    const Case cases[] = {
        {"held, sharing nothing", ERROR_SHARING_VIOLATION, 0, Error::Code::Busy,
         "is open in another program"},
        {"locked by a range lock", ERROR_LOCK_VIOLATION, 0, Error::Code::Busy, "is open in another program"},
        {"held open without sharing deletion", ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
         Error::Code::Busy, "is open in another program"},
        {"its permissions forbid it", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, Error::Code::NoAccess,
         "may not be replaced by you"},
        {"its folder's permissions forbid it", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED,
         Error::Code::NoAccess, "(its permissions, or its folder's)"},
        {"something else", ERROR_NOT_SAME_DEVICE, 0, Error::Code::Target, "could not be replaced: "},
    };
    for (const Case& c : cases) {
        const std::optional<Error> error = replaceError(u"C:/Users/x/run.xlsx"_qs, c.move, c.probe);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code, c.code) << c.name;
        EXPECT_TRUE(error->reason.startsWith(u"\"C:\\Users\\x\\run.xlsx\" "_qs)) << c.name;
        EXPECT_TRUE(error->reason.contains(QString::fromUtf8(c.says)))
            << c.name << ": " << error->reason.toStdString();
    }
}

}  // namespace
