#include "viewer/RunStatistics.h"

#include "base/LocalTime.h"
#include "meter/MeasureMode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Two passes: the means first, then the sums of squares about them, which keeps
// the precision with instants around 1.8e9 s and readings that hardly move.
template <typename Inside>
RunStatistics figures(std::span<const JournalRow> rows, Inside inside)
{
    RunStatistics s;
    double sumY = 0, sumT = 0, sumTemp = 0;
    std::int64_t t0 = 0;
    const JournalRow* previous = nullptr;
    for (const JournalRow& r : rows) {
        if (!inside(r)) continue;
        if (s.count == 0) {
            s.first = r;
            s.min = s.max = r.reading;
            t0 = r.at;
        }
        s.last = r;
        ++s.count;
        s.min = std::min(s.min, r.reading);
        s.max = std::max(s.max, r.reading);
        sumY += r.reading;
        sumT += static_cast<double>(r.at - t0);
        if (!std::isnan(r.temperature)) {
            if (s.temperatureCount == 0) s.temperatureMin = s.temperatureMax = r.temperature;
            ++s.temperatureCount;
            s.temperatureMin = std::min(s.temperatureMin, r.temperature);
            s.temperatureMax = std::max(s.temperatureMax, r.temperature);
            sumTemp += r.temperature;
        }
        if (previous) s.longestGap = std::max(s.longestGap, r.at - previous->at);
        previous = &r;
    }
    if (s.count == 0) return s;
    const double n = static_cast<double>(s.count);
    s.mean = sumY / n;
    if (s.temperatureCount > 0) s.temperatureMean = sumTemp / static_cast<double>(s.temperatureCount);
    const double meanT = sumT / n;
    double syy = 0, stt = 0, sty = 0;
    for (const JournalRow& r : rows) {
        if (!inside(r)) continue;
        const double dy = r.reading - s.mean;
        const double dt = static_cast<double>(r.at - t0) - meanT;
        syy += dy * dy;
        stt += dt * dt;
        sty += dt * dy;
    }
    s.deviation = s.count > 1 ? std::sqrt(syy / (n - 1)) : 0;
    if (stt > 0) s.driftPerHour = sty / stt * 3600;
    return s;
}
}  // namespace

RunStatistics runStatistics(std::span<const JournalRow> rows)
{
    return figures(rows, [](const JournalRow&) { return true; });
}

RunStatistics spanStatistics(std::span<const JournalRow> rows, double from, double to)
{
    return figures(rows, [from, to](const JournalRow& r) {
        const double at = static_cast<double>(r.at);
        return at >= from && at <= to;
    });
}

std::int64_t typicalStep(std::span<const JournalRow> rows)
{
    std::vector<std::int64_t> steps;
    steps.reserve(rows.size());
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].at > rows[i - 1].at) steps.push_back(rows[i].at - rows[i - 1].at);
    if (steps.empty()) return 1;
    auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

double gapThreshold(std::int64_t typical)
{
    // The instants are whole seconds, so a step may come out a second long or short.
    return 1.5 * static_cast<double>(typical) + 1;
}

namespace runtext {
int decimals(MeasureMode mode)
{
    return mode == MeasureMode::Ph ? 2 : 0;
}

QString unit(MeasureMode mode)
{
    return mode == MeasureMode::Ph ? u"pH"_qs : u"mV"_qs;
}

QString instantText(std::int64_t at, std::int32_t offset)
{
    // "2026-12-24T14:05:09+01:00" without its offset, the T a space.
    QString text = QString::fromStdString(isoStamp(at, offset)).left(19);
    text[10] = u' ';
    return text;
}

QString durationText(std::int64_t seconds)
{
    if (seconds < 0) seconds = 0;
    const std::int64_t d = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
    if (d > 0) return QStringLiteral("%1 d %2 h %3 min").arg(d).arg(h).arg(m, 2, 10, QChar(u'0'));
    if (h > 0) return QStringLiteral("%1 h %2 min").arg(h).arg(m, 2, 10, QChar(u'0'));
    if (m > 0) return QStringLiteral("%1 min %2 s").arg(m).arg(s, 2, 10, QChar(u'0'));
    return QStringLiteral("%1 s").arg(s);
}

QString devicesText(const QStringList& devices)
{
    QStringList named;
    for (const QString& d : devices) {
        const QString text = d.isEmpty() ? u"not recorded"_qs : d;
        if (named.isEmpty() || named.back() != text) named.append(text);
    }
    return named.isEmpty() ? u"not recorded"_qs : named.join(u", then "_qs);
}
}  // namespace runtext
