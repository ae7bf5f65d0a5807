#include "acquisition/RunJournal.h"

#include "acquisition/LogColumns.h"
#include "acquisition/LogGrid.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"
#include "base/WindowState.h"
#include "meter/MeasureMode.h"

#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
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

// Rows per write while catching up: a whole run at once would need its bytes twice.
constexpr std::int64_t rowsPerWrite = 4096;

QString troubleText(const QString& reason, const QString& where)
{
    return u"Varnel cannot write the run journal: "_qs + reason + u"\n"_qs + where +
           u"\n\nNo reading is lost: the window goes on logging, and every missing row is "
           u"written to the journal as soon as the disk takes it. This notice then closes by itself."_qs;
}

QString replacedText(const QString& lost, const QString& now)
{
    return u"The run journal "_qs + lost + u" was deleted or replaced while Varnel was writing it."_qs +
           u"\n\nThe journal goes on in "_qs + now + u", which holds the whole run so far."_qs;
}

// Tenths as "#0.0": -47 is "-4.7", -5 is "-0.5".
QString tenthsText(int tenths)
{
    const int whole = (tenths < 0 ? -tenths : tenths);
    return (tenths < 0 ? u"-"_qs : QString()) + QString::number(whole / 10) + u'.' +
           QString::number(whole % 10);
}

// "-12", "7.00": an optional minus, digits, and at most one point with digits after it.
bool isDecimal(QStringView text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digitsFrom = i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i;
    if (i == digitsFrom) return false;
    if (i == text.size()) return true;
    if (text[i] != u'.' || ++i == text.size()) return false;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i;
    return i == text.size();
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

QStringList numbers(QStringView measure, QStringView temp, int measureMode)
{
    const QStringView unit = measureMode == phMode ? u" pH" : u" mV";
    const QStringView value = measure.chopped(measure.endsWith(unit) ? unit.size() : 0);
    QStringList fields{measure.endsWith(unit) && isDecimal(value) ? value.toString() : QString()};
    if (measureMode != phMode) return fields;

    // "25.0°C(ATC)", "77.0°F(MTC)": the number, the unit, the compensation.
    QString celsius;
    QString compensation;
    const qsizetype unitAt = temp.size() - 7;
    if (unitAt > 0 && temp[unitAt] == u'\u00B0' && temp[unitAt + 2] == u'(' && temp.endsWith(u')')) {
        const QStringView number = temp.first(unitAt);
        const QStringView mark = temp.sliced(unitAt + 3, 3);
        const QChar scale = temp[unitAt + 1];
        if (isDecimal(number) && (mark == u"ATC" || mark == u"MTC") && (scale == u'C' || scale == u'F')) {
            const double shown = number.toDouble();
            // The log shows whole tenths of a degree C, or 0.18 x tenths + 32 in F with
            // one decimal; the steps of 0.18 F lie far enough apart to round back exactly.
            const double tenths = scale == u'C' ? shown * 10 : (shown - 32) / 0.18;
            celsius = tenthsText(static_cast<int>(std::lround(tenths)));
            compensation = mark.toString();
        }
    }
    return fields << celsius << compensation;
}

QStringList numberHeadings(int measureMode)
{
    if (measureMode != phMode) return {u"Reading (mV)"_qs};
    return {u"Reading (pH)"_qs, u"Temperature (\u00B0C)"_qs, u"Compensation"_qs};
}

QString fileName(const QDateTime& start, int measureMode, int copy)
{
    QString name = start.toString(u"yyyy-MM-dd_HH-mm-ss") + (measureMode == phMode ? u"_pH" : u"_mV");
    if (copy > 1) name += u'_' + QString::number(copy);
    return name + u".csv";
}
}  // namespace journal

RunJournal::RunJournal(const LogGrid& grid, const WindowState& state, const Clock& clock, Dialogs& dialogs)
    : grid_(grid), state_(state), clock_(clock), dialogs_(dialogs), file_(std::make_unique<RunJournalFile>())
{
}

RunJournal::~RunJournal() = default;

void RunJournal::finish()
{
    if (whole()) return;
    closing_ = true;
    try {
        catchUp();
    } catch (const std::exception& e) {
        qCWarning(failureLog, "Run journal: %s", e.what());
    }
    if (!whole())
        qCWarning(failureLog,
                  "Run journal: the program closes with rows not on disk (%lld of the current run)",
                  static_cast<long long>(logged_ - written_));
}

QString RunJournal::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/runs";
}

void RunJournal::runEnding()
{
    // Called inside the tick: nothing may escape into the acquisition.
    try {
        catchUp();
        if (written_ == logged_) return;
        // The log is about to be cleared: what the disk has not taken yet is kept
        // as bytes, a run's worth at most, and written before anything newer.
        Leftover rest{std::move(file_), runStart_, runMode_, {}};
        if (!rest.file->isOpen()) rest.bytes = byteOrderMark + headingLine();
        const QDateTime now = clock_.now();
        for (std::int64_t row = written_ + 1; row <= logged_; ++row) rest.bytes += rowLine(row, now);
        leftovers_.push_back(std::move(rest));
        file_ = std::make_unique<RunJournalFile>();
        written_ = logged_;
    } catch (const std::exception& e) {
        trouble(QString::fromLocal8Bit(e.what()), folder());
    }
}

void RunJournal::runStarted()
{
    try {
        file_->close();
        runStart_ = clock_.now();
        runMode_ = state_.lastMode;
        logged_ = 0;
        written_ = 0;
        lostPath_.clear();
    } catch (const std::exception& e) {
        trouble(QString::fromLocal8Bit(e.what()), folder());
    }
}

void RunJournal::rowLogged(std::int64_t row)
{
    try {
        logged_ = row;
        catchUp();
    } catch (const std::exception& e) {
        trouble(QString::fromLocal8Bit(e.what()), file_->path());
    }
}

void RunJournal::catchUp()
{
    if (!writeLeftovers() || !writeRun()) return;
    if (!lostPath_.isEmpty()) {
        qCWarning(failureLog, "Run journal: %s was deleted or replaced; the run goes on in %s",
                  qUtf8Printable(lostPath_), qUtf8Printable(file_->path()));
        if (!closing_) dialogs_.notify(replacedText(lostPath_, file_->path()));
        lostPath_.clear();
    }
    if (!notice_.isEmpty()) {
        dialogs_.withdraw(notice_);
        notice_.clear();
    }
}

bool RunJournal::writeLeftovers()
{
    while (!leftovers_.empty()) {
        Leftover& rest = leftovers_.front();
        if (!rest.file->isOpen() && !create(*rest.file, rest.start, rest.mode)) return false;
        if (!rest.file->append(rest.bytes)) {
            trouble(rest.file->errorString(), rest.file->path());
            return false;
        }
        rest.file->close();
        leftovers_.erase(leftovers_.begin());
    }
    return true;
}

bool RunJournal::writeRun()
{
    if (written_ == logged_) return true;
    if (file_->isOpen() && file_->replaced()) {
        // Appending would go on into a file nobody can open again.
        if (lostPath_.isEmpty()) lostPath_ = file_->path();
        file_->close();
        written_ = 0;
    }
    if (!file_->isOpen()) {
        written_ = 0;
        if (!runStart_.isValid()) runStart_ = clock_.now();
        if (!create(*file_, runStart_, runMode_)) return false;
        if (!file_->append(byteOrderMark + headingLine())) {
            trouble(file_->errorString(), file_->path());
            file_->close();
            return false;
        }
    }
    const QDateTime now = clock_.now();
    while (written_ < logged_) {
        const std::int64_t last = std::min(logged_, written_ + rowsPerWrite);
        QByteArray bytes;
        for (std::int64_t row = written_ + 1; row <= last; ++row) bytes += rowLine(row, now);
        if (!file_->append(bytes)) {
            trouble(file_->errorString(), file_->path());
            return false;
        }
        written_ = last;
    }
    return true;
}

bool RunJournal::create(RunJournalFile& file, const QDateTime& start, int mode)
{
    const QString dir = folder();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(dir.toStdU16String()), error);
    if (error) {
        trouble(QString::fromLocal8Bit(error.message()), dir);
        return false;
    }
    int copy = 1;
    while (copy < maxCopies && QFile::exists(dir + u'/' + journal::fileName(start, mode, copy))) ++copy;
    if (!file.create(dir + u'/' + journal::fileName(start, mode, copy))) {
        trouble(file.errorString(), file.path());
        return false;
    }
    return true;
}

QByteArray RunJournal::headingLine() const
{
    QStringList headings;
    for (int c = 0; c < grid_.Cols(); ++c) headings.append(grid_.TextMatrix(0, c));
    headings.append(QString::fromUtf16(journal::loggedAtHeading));
    return journal::csvLine(headings + journal::numberHeadings(runMode_));
}

QByteArray RunJournal::rowLine(std::int64_t row, const QDateTime& now) const
{
    QStringList fields;
    const int cols = grid_.Cols();
    for (int c = 0; c < cols; ++c) fields.append(grid_.TextMatrix(row, c));
    fields.append(
        journal::isoStamp(journal::rowInstant(fields.value(logcol::date), fields.value(logcol::time), now)));
    fields += journal::numbers(fields.value(logcol::measure),
                               runMode_ == phMode ? fields.value(logcol::temp) : QString(), runMode_);
    return journal::csvLine(fields);
}

void RunJournal::trouble(const QString& reason, const QString& where)
{
    // One notice per stretch of trouble, however many rows it lasts.
    if (!notice_.isEmpty()) return;
    qCWarning(failureLog, "Run journal: %s: %s", qUtf8Printable(where), qUtf8Printable(reason));
    notice_ = troubleText(reason, where);
    if (closing_) return;
    try {
        dialogs_.notify(notice_);
    } catch (const std::exception& e) {
        qCWarning(failureLog, "Run journal: the operator could not be told: %s", e.what());
    }
}
