#include "viewer/JournalReader.h"

#include "acquisition/JournalFormat.h"
#include "base/LocalTime.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <zlib.h>

namespace {
constexpr std::int64_t chunkBytes = 1 << 20;

// A number with `point` as its decimal point; no longer than a number a meter gives.
bool numberWith(std::string_view text, char point, double& value)
{
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    char copy[64];
    if (point != '.') {
        if (text.size() >= sizeof copy || text.find('.') != std::string_view::npos) return false;
        for (std::size_t i = 0; i < text.size(); ++i) copy[i] = text[i] == point ? '.' : text[i];
        text = std::string_view(copy, text.size());
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Digits after the point of a number's text ("7.00" 2, "-150" 0), at most 2.
std::uint8_t decimalsOf(std::string_view text, char decimalPoint)
{
    const std::size_t point = text.find(decimalPoint);
    if (point == std::string_view::npos) return 0;
    std::size_t n = 0;
    while (point + 1 + n < text.size() && text[point + 1 + n] >= '0' && text[point + 1 + n] <= '9') ++n;
    return static_cast<std::uint8_t>(std::min<std::size_t>(n, 2));
}

bool integer(std::string_view text, std::int64_t& value)
{
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

using journal::digits;
using journal::trimmed;

// "7.00 pH" or "-150 mV": the number before the unit.
bool measureValue(std::string_view text, std::string_view unit, char point, double& value)
{
    text = trimmed(text);
    if (text.size() <= unit.size() || text.substr(text.size() - unit.size()) != unit) return false;
    return numberWith(trimmed(text.substr(0, text.size() - unit.size())), point, value);
}

// Whether the Temp column's text ("77.0°F(MTC)", "25.0°C(ATC)") says the meter showed °F;
// any encoding of the degree sign.
bool shownInFahrenheit(std::string_view temp)
{
    temp = trimmed(temp.substr(0, temp.find('(')));
    return !temp.empty() && (temp.back() == 'F' || temp.back() == 'f');
}

// The Celsius column's heading as a spreadsheet program saving in Latin-1 writes it.
constexpr std::string_view celsiusHeadingLatin1 =
    "Temperature (\xB0"
    "C)";
// The separators a journal's heading may have, the program's own first.
constexpr std::array<char, 3> separators{',', ';', '\t'};
// What a meter can give, and when: values outside are no reading of it.
constexpr double lowestPh = -2, highestPh = 16, highestMv = 2000;
constexpr double lowestCelsius = -30, highestCelsius = 130;
// 1970-01-01 and 2101-01-01 as local seconds since the epoch.
constexpr std::int64_t earliestLocal = 0, pastLatestLocal = 4'133'980'800;

QString plain(double v)
{
    return QString::number(v, 'g', 6);
}

// What the parser, or the file's emptiness, refuses.
Error notJournal(const QString& why)
{
    return {Error::Code::NotJournal, why};
}
}  // namespace

JournalParser::JournalParser(QString path)
{
    run_.path = std::move(path);
    // "2026-12-24_14-05-09_pH.csv": the year for rows that carry only month and day.
    const QString name = QFileInfo(run_.path).fileName();
    fallbackYear_ = name.size() >= 4 ? name.left(4).toInt() : 0;
    if (fallbackYear_ == 0) fallbackYear_ = QDate::currentDate().year();
    scratch_.reserve(256);
}

void JournalParser::feed(std::string_view bytes)
{
    if (refused()) return;
    std::size_t from = 0;
    if (overlong_ && !skipLongLine(bytes, from)) return;
    if (!pending_.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::size_t piece = end == std::string_view::npos ? bytes.size() : end + 1;
        if (pending_.size() + piece > longestLine + 1) {
            if (!headed_) {
                refusal_ = u"its first line is not the heading of a run journal"_qs;
                return;
            }
            // Past any journal's line: dropped, not held, and the rest skipped as it comes.
            consumed_ += static_cast<std::int64_t>(pending_.size());
            std::string().swap(pending_);
            overlong_ = true;
            if (!skipLongLine(bytes, from)) return;
        } else if (end == std::string_view::npos) {
            pending_.append(bytes);
            return;
        } else {
            pending_.append(bytes.substr(0, end + 1));
            const std::string whole = std::move(pending_);
            pending_.clear();
            consumed_ += static_cast<std::int64_t>(whole.size());
            line(std::string_view(whole).substr(0, whole.size() - 1));
            from = end + 1;
        }
    }
    while (from < bytes.size() && !refused()) {
        const std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos) {
            if (bytes.size() - from > longestLine) {
                if (!headed_) {
                    refusal_ = u"its first line is not the heading of a run journal"_qs;
                    return;
                }
                consumed_ += static_cast<std::int64_t>(bytes.size() - from);
                overlong_ = true;
                return;
            }
            // Room for the longest line at once: growing by doubling would pass it.
            pending_.reserve(longestLine + 1);
            pending_.assign(bytes.substr(from));
            return;
        }
        consumed_ += static_cast<std::int64_t>(end + 1 - from);
        line(bytes.substr(from, end - from));
        from = end + 1;
    }
}

bool JournalParser::skipLongLine(std::string_view bytes, std::size_t& from)
{
    const std::size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) {
        consumed_ += static_cast<std::int64_t>(bytes.size() - from);
        from = bytes.size();
        return false;
    }
    consumed_ += static_cast<std::int64_t>(end + 1 - from);
    from = end + 1;
    overlong_ = false;
    ++lineNo_;
    skip(u"it is longer than 64 KiB"_qs);
    return true;
}

void JournalParser::finish()
{
    if (refused()) return;
    if (overlong_) {
        overlong_ = false;
        ++lineNo_;
        skip(u"it is longer than 64 KiB"_qs);
    }
    if (!pending_.empty()) {
        const std::string rest = std::move(pending_);
        pending_.clear();
        consumed_ += static_cast<std::int64_t>(rest.size());
        line(rest);
    }
    if (!headed_ && !refused()) refusal_ = u"it is empty"_qs;
}

void JournalParser::restartRows()
{
    run_.rows.clear();
    run_.devices.clear();
    run_.shownFahrenheit = run_.shownCelsius = 0;
    run_.decimals = 0;
    pending_.clear();
    overlong_ = false;
}

bool JournalParser::split(std::string_view text)
{
    fields_.clear();
    scratch_.clear();
    // Quoted fields are unquoted into scratch_, which must not move meanwhile.
    if (scratch_.capacity() < text.size()) scratch_.reserve(text.size());
    std::size_t i = 0;
    while (true) {
        if (i < text.size() && text[i] == '"') {
            const std::size_t start = scratch_.size();
            ++i;
            while (true) {
                if (i >= text.size()) return false;  // the closing quote is missing
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        scratch_ += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                scratch_ += text[i++];
            }
            fields_.emplace_back(scratch_.data() + start, scratch_.size() - start);
            if (i == text.size()) return true;
            if (text[i] != separator_) return false;
            ++i;
            continue;
        }
        const std::size_t comma = text.find(separator_, i);
        if (comma == std::string_view::npos) {
            fields_.push_back(text.substr(i));
            return true;
        }
        fields_.push_back(text.substr(i, comma - i));
        i = comma + 1;
    }
}

void JournalParser::line(std::string_view text)
{
    ++lineNo_;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (!headed_) {
        if (text.starts_with(journal::byteOrderMark)) text.remove_prefix(journal::byteOrderMark.size());
        if (text.find('\0') == std::string_view::npos) {
            // The heading tells the separator: the one it reads as a journal's heading with.
            for (const char separator : separators) {
                separator_ = separator;
                point_ = separator == ',' ? '.' : ',';
                if (split(text) && heading(fields_)) return;
            }
        }
        refusal_ =
            u"its first line is not the heading of a run journal "
            u"(SN, Date, Time, Measure, ..., Logged at, Reading)"_qs;
        return;
    }
    if (text.size() > longestLine) return skip(u"it is longer than 64 KiB"_qs);
    if (trimmed(text).empty()) return;  // an empty line, as editors leave at the end
    if (text.find('\0') != std::string_view::npos) return skip(u"it holds NUL bytes"_qs);
    if (!split(text)) return skip(u"a quote is not closed"_qs);
    row(fields_);
}

bool JournalParser::number(std::string_view text, double& value) const
{
    // A spreadsheet program writes its numbers with its locale's point, "7,02" beside ";".
    return numberWith(text, point_, value) || (point_ != '.' && numberWith(text, '.', value));
}

bool JournalParser::heading(const std::vector<std::string_view>& fields)
{
    sn_ = date_ = time_ = measure_ = loggedAt_ = reading_ = temp_ = celsius_ = compensation_ = device_ = -1;
    modeKnown_ = false;
    fieldCount_ = static_cast<int>(fields.size());
    for (int i = 0; i < fieldCount_; ++i) {
        const std::string_view f = trimmed(fields[static_cast<std::size_t>(i)]);
        if (f == journal::snHeading)
            sn_ = i;
        else if (f == journal::dateHeading)
            date_ = i;
        else if (f == journal::timeHeading)
            time_ = i;
        else if (f == journal::measureHeading)
            measure_ = i;
        else if (f == journal::tempHeading)
            temp_ = i;
        else if (f == journal::loggedAtHeading)
            loggedAt_ = i;
        else if (f == journal::phReadingHeading || f == journal::mvReadingHeading) {
            reading_ = i;
            run_.mode = f == journal::phReadingHeading ? MeasureMode::Ph : MeasureMode::Mv;
            modeKnown_ = true;
        } else if (f == journal::celsiusHeading || f == celsiusHeadingLatin1)
            celsius_ = i;
        else if (f == journal::compensationHeading)
            compensation_ = i;
        else if (f == journal::deviceHeading)
            device_ = i;
    }
    const bool instant = loggedAt_ >= 0 || (date_ >= 0 && time_ >= 0);
    const bool reading = reading_ >= 0 || measure_ >= 0;
    if (sn_ < 0 || !instant || !reading) return false;
    headed_ = true;
    run_.temperatures = celsius_ >= 0;
    run_.deviceColumn = device_ >= 0;
    QStringList missing;
    if (loggedAt_ < 0) missing << u"no \"Logged at\" column: the instants come from Date and Time"_qs;
    if (reading_ < 0) missing << u"no \"Reading\" column: the readings come from Measure"_qs;
    run_.columnsNote = missing.join(u"; "_qs);
    if (!modeKnown_) {
        // The name the program gives its files says the mode; the first reading may say otherwise.
        run_.mode = journal::parseFileName(QFileInfo(run_.path).fileName()).mode.value_or(MeasureMode::Ph);
    }
    return true;
}

void JournalParser::row(const std::vector<std::string_view>& f)
{
    if (static_cast<int>(f.size()) != fieldCount_)
        return skip(QStringLiteral("it has %1 fields, the heading %2").arg(f.size()).arg(fieldCount_));
    JournalRow r;
    if (!integer(trimmed(f[static_cast<std::size_t>(sn_)]), r.sn)) return skip(u"SN is not a number"_qs);

    if (loggedAt_ >= 0) {
        const std::optional<journal::Stamp> stamp =
            journal::parseStamp(f[static_cast<std::size_t>(loggedAt_)]);
        const std::string_view text = trimmed(f[static_cast<std::size_t>(loggedAt_)]);
        // A leap second: no clock a meter's row is stamped by shows it.
        if (!stamp || text.substr(17, 2) == "60") return skip(u"\"Logged at\" is not a date and time"_qs);
        r.at = stamp->at;
        r.offset = stamp->offset;
    } else {
        const std::string_view d = trimmed(f[static_cast<std::size_t>(date_)]);
        const std::string_view t = trimmed(f[static_cast<std::size_t>(time_)]);
        const int month = digits(d, 0, 2), day = digits(d, 3, 2);
        const int hour = digits(t, 0, 2), minute = digits(t, 3, 2), second = digits(t, 6, 2);
        const QDate date(fallbackYear_, month, day);
        const QTime time(hour, minute, second);
        if (d.size() != 5 || t.size() != 8 || !date.isValid() || !time.isValid())
            return skip(u"Date and Time are not a date and time"_qs);
        const QDateTime local(date, time);
        r.offset = local.offsetFromUtc();
        r.at = local.toSecsSinceEpoch();
    }

    const bool ph = run_.mode == MeasureMode::Ph;
    const std::string_view unit = ph ? "pH" : "mV";
    bool read = reading_ >= 0 && number(trimmed(f[static_cast<std::size_t>(reading_)]), r.reading);
    if (read) r.decimals = decimalsOf(f[static_cast<std::size_t>(reading_)], point_);
    if (!read && measure_ >= 0) {
        const std::string_view m = f[static_cast<std::size_t>(measure_)];
        r.decimals = decimalsOf(m.substr(0, m.find(' ')), point_);
        read = measureValue(m, unit, point_, r.reading);
        if (!read && !modeKnown_ && run_.rows.empty()) {
            // The first reading of a journal without a Reading column says the mode.
            const std::string_view other = ph ? "mV" : "pH";
            if (measureValue(m, other, point_, r.reading)) {
                run_.mode = ph ? MeasureMode::Mv : MeasureMode::Ph;
                read = true;
            }
        }
        if (read) modeKnown_ = true;
    }
    if (!read) return skip(u"the reading is not a number"_qs);
    const bool inPh = run_.mode == MeasureMode::Ph;  // the first reading may have told the mode
    if (inPh ? r.reading < lowestPh || r.reading > highestPh : std::abs(r.reading) > highestMv)
        return skip(u"the reading "_qs + plain(r.reading) +
                    (inPh ? u" pH is outside -2 to 16 pH"_qs : u" mV is outside -2000 to 2000 mV"_qs));
    if (r.at + r.offset < earliestLocal || r.at + r.offset >= pastLatestLocal)
        return skip(u"its date is outside the years 1970 to 2100"_qs);
    if (r.sn < 0 || r.sn > std::numeric_limits<std::uint32_t>::max()) return skip(u"SN is out of range"_qs);

    if (celsius_ >= 0) {
        double t = 0;
        if (number(trimmed(f[static_cast<std::size_t>(celsius_)]), t)) r.temperature = t;
        if (t < lowestCelsius || t > highestCelsius)
            return skip(u"the temperature "_qs + plain(t) + u" \u00B0C is outside -30 to 130 \u00B0C"_qs);
    }
    if (compensation_ >= 0) {
        const std::string_view c = trimmed(f[static_cast<std::size_t>(compensation_)]);
        if (c == "ATC")
            r.compensation = Compensation::Automatic;
        else if (c == "MTC")
            r.compensation = Compensation::Manual;
    }
    if (temp_ >= 0) r.fahrenheit = shownInFahrenheit(f[static_cast<std::size_t>(temp_)]);
    if (!RunRows::storable(r))
        return skip(u"its UTC offset is none a clock has (whole minutes, within 17 hours)"_qs);
    if (device_ >= 0) {
        // Kept once per change: a run of a million rows mostly names one device.
        const std::string_view d = trimmed(f[static_cast<std::size_t>(device_)]);
        if (run_.devices.empty() || d != std::string_view(lastDevice_)) {
            lastDevice_.assign(d);
            const DeviceFrom change{run_.rows.size(),
                                    QString::fromUtf8(d.data(), static_cast<qsizetype>(d.size()))};
            if (run_.devices.size() < keptDevices)
                run_.devices.push_back(change);
            else
                run_.devices.back() = change;
        }
    }
    run_.rows.push_back(r);
    run_.decimals = std::max(run_.decimals, r.decimals);
    if (temp_ >= 0 && !std::isnan(r.temperature)) ++(r.fahrenheit ? run_.shownFahrenheit : run_.shownCelsius);
}

void JournalParser::skip(const QString& reason)
{
    ++run_.skippedCount;
    if (run_.skipped.size() < keptSkips) run_.skipped.push_back({lineNo_, reason});
}

JournalReader::JournalReader(QString path) : path_(path), parser_(std::move(path)) {}

void JournalReader::restart(const QString& why)
{
    parser_ = JournalParser(path_);
    offset_ = 0;
    digests_.clear();
    partDigest_ = 0;
    checkFrom_ = 0;
    known_ = false;
    restarted_ = why;
    grew_ = true;
}

void JournalReader::digest(const char* data, std::int64_t count)
{
    // Chunk by chunk of the file, wherever the reads begin and end.
    while (count > 0) {
        const std::int64_t inChunk = std::min(count, chunkBytes - offset_ % chunkBytes);
        partDigest_ = static_cast<std::uint32_t>(
            crc32_z(partDigest_, reinterpret_cast<const Bytef*>(data), static_cast<z_size_t>(inChunk)));
        offset_ += inChunk;
        data += inChunk;
        count -= inChunk;
        if (offset_ % chunkBytes == 0) {
            digests_.push_back(partDigest_);
            partDigest_ = 0;
        }
    }
}

bool JournalReader::unchanged(JournalFile& file, std::size_t n)
{
    const std::int64_t from = static_cast<std::int64_t>(n) * chunkBytes;
    const std::int64_t count = std::min(chunkBytes, offset_ - from);
    if (count <= 0) return true;
    std::string bytes(static_cast<std::size_t>(count), '\0');
    if (file.read(from, bytes.data(), count).bytes != count) return false;
    const auto now = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(count)));
    return now == (n < digests_.size() ? digests_[n] : partDigest_);
}

std::optional<Error> JournalReader::readMore(const std::atomic<bool>* cancel)
{
    grew_ = false;
    restarted_.clear();
    if (parser_.refused()) return notJournal(parser_.refusal());
    JournalFile file;
    if (std::optional<Error> refused = file.open(path_)) return refused;
    const JournalFile::State now = file.state();
    if (known_ && offset_ > 0) {
        const std::size_t chunks = static_cast<std::size_t>((offset_ + chunkBytes - 1) / chunkBytes);
        if (!(now.identity == state_.identity)) {
            restart(u"was replaced by another file"_qs);
        } else if (now.size < offset_) {
            restart(u"got shorter than what had been read of it"_qs);
        } else {
            // The first and the last chunk read, and a few in between in turn;
            // every one when the file changed without growing.
            std::vector<std::size_t> look{0, chunks - 1};
            const bool rewritten = now.size == state_.size && now.modified != state_.modified;
            const std::size_t between =
                rewritten ? chunks : static_cast<std::size_t>(checkedPerRead / chunkBytes);
            for (std::size_t i = 0; i < between && i < chunks; ++i) look.push_back((checkFrom_ + i) % chunks);
            checkFrom_ = (checkFrom_ + between) % chunks;
            for (const std::size_t n : look) {
                if (unchanged(file, n)) continue;
                restart(u"was changed where it had already been read"_qs);
                break;
            }
        }
    }
    state_ = now;
    known_ = true;
    const std::size_t before = parser_.run().rows.size();
    std::string buffer(static_cast<std::size_t>(chunkBytes), '\0');
    while (!(cancel && cancel->load(std::memory_order_relaxed))) {
        const JournalFile::Read read = file.read(offset_, buffer.data(), chunkBytes);
        if (read.error) return read.error;
        if (read.bytes == 0) break;
        digest(buffer.data(), read.bytes);
        parser_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(read.bytes)));
        if (parser_.refused()) break;
    }
    if (parser_.refused()) return notJournal(parser_.refusal());
    if (offset_ == 0) return notJournal(u"it is empty"_qs);
    grew_ = grew_ || parser_.run().rows.size() != before;
    return std::nullopt;
}

std::optional<Error> JournalReader::finish()
{
    parser_.finish();
    if (!parser_.refused()) return std::nullopt;
    return notJournal(parser_.refusal());
}
