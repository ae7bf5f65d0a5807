// The journal reader on arbitrary bytes, as users hand it files: whatever it
// keeps is a reading a meter can give, the same bytes in any pieces read the
// same, a line is never held past its cap, and the figures are finite.

#include "FuzzCheck.h"
#include "viewer/JournalReader.h"
#include "viewer/RunStatistics.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
JournalParser parse(std::string_view bytes, std::size_t piece)
{
    JournalParser parser(u"/runs/2026-12-24_14-05-09_pH.csv"_qs);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        parser.feed(bytes.substr(at, piece));
        FUZZ_CHECK(parser.held() <= JournalParser::longestLine + 1);
    }
    parser.finish();
    return parser;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const JournalParser whole = parse(bytes, bytes.size() + 1);
    const JournalParser pieces = parse(bytes, size > 0 ? 1 + data[0] % 17 : 1);
    FUZZ_CHECK(whole.refused() == pieces.refused());
    if (whole.refused()) return 0;
    const JournalRun& run = whole.run();
    FUZZ_CHECK(run.rows.size() == pieces.run().rows.size());
    FUZZ_CHECK(run.skippedCount == pieces.run().skippedCount);
    FUZZ_CHECK(run.skippedCount >= static_cast<std::int64_t>(run.skipped.size()));
    const bool ph = run.mode == MeasureMode::Ph;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        const JournalRow r = run.rows[i];
        const JournalRow p = pieces.run().rows[i];
        FUZZ_CHECK(r.at == p.at && r.sn == p.sn && r.reading == p.reading);
        FUZZ_CHECK(ph ? r.reading >= -2 && r.reading <= 16 : std::abs(r.reading) <= 2000);
        FUZZ_CHECK(std::isnan(r.temperature) || (r.temperature >= -30 && r.temperature <= 130));
        FUZZ_CHECK(r.at + r.offset >= 0 && r.at + r.offset < 4'133'980'800);
        if (i > 0) FUZZ_CHECK(run.rows.timeLine(i) >= run.rows.timeLine(i - 1));
    }
    const RunStatistics s = runStatistics(run.rows);
    FUZZ_CHECK(std::isfinite(s.mean) && std::isfinite(s.deviation) && std::isfinite(s.min) &&
               std::isfinite(s.max));
    FUZZ_CHECK(!s.driftPerHour || std::isfinite(*s.driftPerHour));
    return 0;
}
