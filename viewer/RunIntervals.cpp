#include "viewer/RunIntervals.h"

#include "acquisition/JournalFormat.h"
#include "acquisition/RunEvent.h"
#include "viewer/JournalFile.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {
// An events file of a run is a few lines a change; one far bigger is none of ours.
constexpr std::int64_t largestEvents = 16 << 20;
constexpr std::string_view intervalWord = ", interval ";

// The fields of one line of the events file (quoted as the journal writes them).
std::vector<std::string> fields(std::string_view line)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                out.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                out.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// "5 s", "0.5 s": the interval's seconds, or nothing.
std::optional<double> seconds(std::string_view text)
{
    if (!text.ends_with(" s")) return std::nullopt;
    text.remove_suffix(2);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}
}  // namespace

std::vector<IntervalFrom> intervalsIn(std::string_view events)
{
    static const std::string start = RunEvent::name(RunEvent::Kind::Start).toStdString();
    static const std::string changed = RunEvent::name(RunEvent::Kind::Interval).toStdString();
    std::vector<IntervalFrom> out;
    bool heading = true;
    while (!events.empty()) {
        const std::size_t end = events.find('\n');
        std::string_view line = events.substr(0, end);
        events.remove_prefix(end == std::string_view::npos ? events.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (std::exchange(heading, false)) continue;
        // No., At, Event, Details, Readings, ...
        const std::vector<std::string> f = fields(line);
        if (f.size() < 5 || (f[2] != start && f[2] != changed)) continue;
        std::int64_t readings = -1;
        const auto [last, error] = std::from_chars(f[4].data(), f[4].data() + f[4].size(), readings);
        if (error != std::errc() || last != f[4].data() + f[4].size() || readings < 0) continue;
        std::string_view details = f[3];
        if (f[2] == start) {
            const std::size_t word = details.rfind(intervalWord);
            if (word == std::string_view::npos) continue;
            details.remove_prefix(word + intervalWord.size());
        }
        const std::optional<double> s = seconds(details);
        if (s) out.push_back({readings, *s});
    }
    return out;
}

std::vector<IntervalFrom> recordedIntervals(const QString& journalPath)
{
    JournalFile file;
    if (file.open(journal::eventsPath(journalPath)).has_value()) return {};
    const std::int64_t size = file.state().size;
    if (size <= 0 || size > largestEvents) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::int64_t n = file.read(0, bytes.data(), size).bytes;
    if (n <= 0) return {};
    bytes.resize(static_cast<std::size_t>(n));
    // A last line still being written waits for the next look.
    bytes.resize(bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1);
    return intervalsIn(bytes);
}
