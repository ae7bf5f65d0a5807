// One journal file in a folder whose path is longer than Windows' old limit of
// MAX_PATH (260) characters, as deep folder trees and long names on lab PCs
// make it: it is made, written, read back and told from another file there.

#include "acquisition/RunJournalFile.h"
#include "support/ErrorPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString deepFolder(const QString& root)
{
    QString path = root;
    for (int i = 0; i < 12; ++i) path += u"/Messreihe %1 \u00FCber Nacht, Labor 2"_qs.arg(i);
    return path;
}

TEST(JournalFile, WorksPastMaxPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = deepFolder(dir.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u"/2026-03-07_14-05-00_pH.csv"_qs;
    ASSERT_GT(path.size(), 300);

    RunJournalFile file;
    ASSERT_EQ(file.create(path), std::nullopt);
    ASSERT_EQ(file.append("SN,Date\r\n1,03-07\r\n"), std::nullopt);
    EXPECT_FALSE(file.changed());
    EXPECT_EQ(file.readBack(), QByteArray("SN,Date\r\n1,03-07\r\n"));

    // A second journal beside it is a file of its own.
    RunJournalFile second;
    ASSERT_EQ(second.create(folder + u"/2026-03-07_14-05-01_pH.csv"_qs), std::nullopt);
    ASSERT_EQ(second.append("SN,Date\r\n"), std::nullopt);
    EXPECT_FALSE(file.changed());
    EXPECT_FALSE(second.changed());
    file.close();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("SN,Date\r\n1,03-07\r\n"));
}

}  // namespace
