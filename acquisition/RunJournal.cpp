#include "acquisition/RunJournal.h"

#include "acquisition/LogColumns.h"
#include "acquisition/LogGrid.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/WindowState.h"
#include "meter/MeasureMode.h"

#include <QStandardPaths>
#include <QTimeZone>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {
// Spreadsheet programs take a CSV file without it for the local 8-bit code page
// and turn "°C" into mojibake; with it they read UTF-8.
constexpr char byteOrderMark[] = "\xEF\xBB\xBF";
// Enough for every run started within one second, without looping for ever.
constexpr int maxCopies = 1000;

int twoDigits(QStringView text, qsizetype at)
{
    const int tens = text[at].digitValue();
    const int ones = text[at + 1].digitValue();
    return tens < 0 || ones < 0 ? -1 : tens * 10 + ones;
}

QString failureText(const QString& reason, const QString& where)
{
    return u"Varnel cannot write the run journal: "_qs + reason + u"\n"_qs + where +
           u"\n\nThe readings of this run are still logged in the window. "
           u"The journal is tried again when the next run starts."_qs;
}
}  // namespace

namespace journal {
QByteArray csvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        if (i > 0) line += u',';
        const bool quote = f.contains(u',') || f.contains(u'"') || f.contains(u'\r') || f.contains(u'\n');
        if (!quote) {
            line += f;
            continue;
        }
        line += u'"';
        for (const QChar c : f) {
            if (c == u'"') line += u'"';
            line += c;
        }
        line += u'"';
    }
    line += u"\r\n";
    return line.toUtf8();
}

QString isoStamp(const QDateTime& at)
{
    // Formatted by hand: QDateTime's pattern formatting goes through the locale
    // and costs several times the rest of the row.
    const QDate d = at.date();
    const QTime t = at.time();
    const int offset = at.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", d.year(),
                                d.month(), d.day(), t.hour(), t.minute(), t.second(), offset < 0 ? '-' : '+',
                                minutes / 60, minutes % 60);
    return QString::fromLatin1(text, n);
}

QDateTime rowInstant(QStringView dateCell, QStringView timeCell, const QDateTime& now)
{
    if (dateCell.size() != 5 || dateCell[2] != u'-' || timeCell.size() != 8 || timeCell[2] != u':' ||
        timeCell[5] != u':')
        return now;
    const int month = twoDigits(dateCell, 0);
    const int day = twoDigits(dateCell, 3);
    const QTime time(twoDigits(timeCell, 0), twoDigits(timeCell, 3), twoDigits(timeCell, 6));
    int year = now.date().year();
    if (month > now.date().month() || (month == now.date().month() && day > now.date().day())) year -= 1;
    const QDate date(year, month, day);
    if (!date.isValid() || !time.isValid()) return now;
    // In the hour that is repeated when clocks go back, the local time alone does
    // not say which of the two it was; the clock's own reading does.
    const QTime nowTime = now.time();
    if (date == now.date() && time == QTime(nowTime.hour(), nowTime.minute(), nowTime.second())) return now;
    return QDateTime(date, time, now.timeZone());
}

QString fileName(const QDateTime& start, int measureMode, int copy)
{
    QString name = start.toString(u"yyyy-MM-dd_HH-mm-ss") + (measureMode == phMode ? u"_pH" : u"_mV");
    if (copy > 1) name += u'_' + QString::number(copy);
    return name + u".csv";
}
}  // namespace journal

RunJournal::RunJournal(const LogGrid& grid, const WindowState& state, const Clock& clock, Dialogs& dialogs)
    : grid_(grid), state_(state), clock_(clock), dialogs_(dialogs)
{
}

QString RunJournal::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/runs";
}

void RunJournal::runStarted()
{
    // Called inside the tick: nothing may escape into the acquisition.
    try {
        close();
        phase_ = Phase::Ready;
        runStart_ = clock_.now();
        runMode_ = state_.lastMode;
    } catch (const std::exception& e) {
        fail(QString::fromLocal8Bit(e.what()), folder());
    }
}

void RunJournal::rowLogged(std::int64_t row)
{
    try {
        if (phase_ == Phase::Failed) return;
        if (phase_ == Phase::Ready && !open()) return;
        QStringList fields;
        const int cols = grid_.Cols();
        for (int c = 0; c < cols; ++c) fields.append(grid_.TextMatrix(row, c));
        const QDateTime at =
            journal::rowInstant(fields.value(logcol::date), fields.value(logcol::time), clock_.now());
        fields.append(journal::isoStamp(at));
        if (!append(journal::csvLine(fields))) {
            fail(file_.errorString(), file_.fileName());
            return;
        }
        told_ = false;  // a row reached the disk: a later failure is news again
    } catch (const std::exception& e) {
        fail(QString::fromLocal8Bit(e.what()), file_.fileName());
    }
}

bool RunJournal::open()
{
    const QString dir = folder();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(dir.toStdU16String()), error);
    if (error) {
        fail(QString::fromLocal8Bit(error.message()), dir);
        return false;
    }
    if (!runStart_.isValid()) runStart_ = clock_.now();
    int copy = 1;
    while (copy < maxCopies && QFile::exists(dir + u'/' + journal::fileName(runStart_, runMode_, copy)))
        ++copy;
    file_.setFileName(dir + u'/' + journal::fileName(runStart_, runMode_, copy));
    // Unbuffered: every write goes straight to the operating system, so a row
    // is on its way to the disk before the tick ends, even if the program dies.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        fail(file_.errorString(), file_.fileName());
        return false;
    }
    goodSize_ = 0;
    phase_ = Phase::Writing;

    QStringList headings;
    for (int c = 0; c < grid_.Cols(); ++c) headings.append(grid_.TextMatrix(0, c));
    headings.append(QString::fromUtf16(journal::loggedAtHeading));
    if (!append(byteOrderMark + journal::csvLine(headings))) {
        fail(file_.errorString(), file_.fileName());
        return false;
    }
    return true;
}

bool RunJournal::append(const QByteArray& bytes)
{
    // A disk that takes part of the bytes says why only when asked for the rest.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file_.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    goodSize_ += bytes.size();
    return true;
}

void RunJournal::close()
{
    if (file_.isOpen()) file_.close();
}

void RunJournal::fail(const QString& reason, const QString& where)
{
    qWarning("Run journal: %s: %s", qUtf8Printable(where), qUtf8Printable(reason));
    if (file_.isOpen()) {
        // Cut a half-written line off, so the file stays a clean table of the rows
        // before the failure; a file that did not even get its headings goes.
        file_.resize(goodSize_);
        file_.close();
        if (goodSize_ == 0) file_.remove();
    }
    phase_ = Phase::Failed;
    if (told_) return;
    told_ = true;
    try {
        dialogs_.notify(failureText(reason, where));
    } catch (const std::exception& e) {
        qWarning("Run journal: the operator could not be told: %s", e.what());
    }
}
