#include "acquisition/ReadingLog.h"

#include "acquisition/Acquisition.h"
#include "acquisition/LogGrid.h"
#include "acquisition/ReadingText.h"
#include "base/WindowState.h"
#include "meter/Reading.h"

#include <QDateTime>

#include <array>
#include <optional>

namespace {
struct Layout {
    const char16_t* headings;
    std::array<int, 5> widths;
    int cols;
};
constexpr Layout phLayout{u">SN|>Date|>Time|>Measure|>Temp", {1000, 1500, 1600, 1600, 1600}, 5};
constexpr Layout mvLayout{u">SN|>Date|>Time|>Measure", {1000, 2100, 2100, 2100, 0}, 4};

}  // namespace

ReadingLog::ReadingLog(WindowState& state, LogGrid& grid) : state_(state), grid_(grid) {}

void ReadingLog::start()
{
    state_.sampleNo = 1;
    layOut();
}

void ReadingLog::layOut()
{
    const Layout& layout = modeOf(state_.measureMode) == MeasureMode::Ph ? phLayout : mvLayout;
    grid_.setFormat(layout.headings);
    for (int c = 0; c < layout.cols; ++c) grid_.setColumnWidth(c, layout.widths[c]);
}

void ReadingLog::reset()
{
    state_.sampleNo = 1;
    timeLineAhead_ = 0;
    grid_.clear();
    grid_.setTopRow(1);
    layOut();
}

Reading ReadingLog::writeRow(const QDateTime& at)
{
    const std::int64_t row = state_.sampleNo;
    // One moment stamps the row, so a row logged at midnight cannot carry one
    // day's date and the next day's time.
    Reading reading = logtext::stamped(stateReading(state_), at, timeLineAhead_);
    const std::optional<Reading> before = row > 1 ? grid_.reading(row - 1) : std::nullopt;
    if (before && reading.instant < before->instant) {
        timeLineAhead_ += before->instant - reading.instant;
        reading.instant = before->instant;
    }
    grid_.setReading(row, reading);
    return reading;
}

void ReadingLog::advance()
{
    state_.sampleNo += 1;
    if (state_.sampleNo > 10) {
        grid_.setRows(grid_.rows() + 1);
        grid_.setTopRow(state_.sampleNo - 9);
    }
}
