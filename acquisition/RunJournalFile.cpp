#include "acquisition/RunJournalFile.h"

#include <sys/stat.h>

bool RunJournalFile::create(const QString& path)
{
    close();
    file_.setFileName(path);
    // Unbuffered: every write goes straight to the operating system, so a row
    // is on its way to the disk before the tick ends, even if the program dies.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        error_ = file_.errorString();
        return false;
    }
    struct stat info {};
    if (::fstat(file_.handle(), &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    goodSize_ = 0;
    return true;
}

bool RunJournalFile::append(const QByteArray& bytes)
{
    // A disk that takes part of the bytes says why only when asked for the rest.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file_.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            // Kept before the repair, which may fail for the same reason.
            error_ = file_.errorString();
            file_.resize(goodSize_);
            file_.seek(goodSize_);
            file_.unsetError();
            return false;
        }
        done += n;
    }
    goodSize_ += bytes.size();
    return true;
}

bool RunJournalFile::replaced() const
{
    struct stat info {};
    return ::stat(QFile::encodeName(file_.fileName()).constData(), &info) != 0 || info.st_dev != device_ ||
           info.st_ino != inode_;
}

void RunJournalFile::close()
{
    if (!file_.isOpen()) return;
    file_.close();
    if (goodSize_ == 0 && !replaced()) file_.remove();
}
