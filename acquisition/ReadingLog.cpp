#include "acquisition/ReadingLog.h"

#include "acquisition/LogColumns.h"
#include "acquisition/LogGrid.h"
#include "base/Clock.h"
#include "base/WindowState.h"
#include "meter/MeasureMode.h"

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

// "#0.00" / "#0.0": at least one digit before the point, no grouping, "." always.
QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero shows as "0.0", not "-0.0".
    if (text.startsWith(u'-') && QStringView(text).sliced(1).toDouble() == 0) text.remove(0, 1);
    return text;
}
}  // namespace

namespace logtext {
QString measureText(const WindowState& s)
{
    if (s.measureMode == phMode) {
        return s.hundredthsFlag == 1 ? fixed(s.phValue / 100.0, 2) + u" pH"
                                     : fixed(s.phValue / 10.0, 1) + u" pH";
    }
    return QString::number(s.mvValue) + u" mV";
}

QString tempText(const WindowState& s)
{
    const QString degrees = s.celsiusFlag == 1 ? fixed(s.tempValue / 10.0, 1) + u"\u00B0C"
                                               : fixed(s.tempValue * 0.18 + 32, 1) + u"\u00B0F";
    return degrees + (s.manualCompFlag == 1 ? u"(MTC)" : u"(ATC)");
}

QString dateText(const QDateTime& at)
{
    return at.toString(u"MM-dd");
}
QString timeText(const QDateTime& at)
{
    return at.toString(u"HH:mm:ss");
}
}  // namespace logtext

ReadingLog::ReadingLog(WindowState& state, LogGrid& grid, const Clock& clock)
    : state_(state), grid_(grid), clock_(clock)
{
}

void ReadingLog::layOut()
{
    const Layout& layout = state_.measureMode == phMode ? phLayout : mvLayout;
    grid_.setFormatString(layout.headings);
    for (int c = 0; c < layout.cols; ++c) grid_.setColWidth(c, layout.widths[c]);
}

void ReadingLog::reset()
{
    timeLineAhead_ = 0;
    grid_.Clear();
    grid_.setTopRow(1);
    layOut();
}

void ReadingLog::writeRow()
{
    const std::int64_t row = state_.sampleNo;
    // One reading of the clock stamps both cells, so a row logged at midnight
    // cannot carry one day's date and the next day's time.
    const QDateTime now = clock_.now();
    grid_.setTextMatrix(row, logcol::sn, QString::number(row));
    grid_.setTextMatrix(row, logcol::date, logtext::dateText(now));
    grid_.setTextMatrix(row, logcol::time, logtext::timeText(now));
    grid_.setTextMatrix(row, logcol::measure, logtext::measureText(state_));
    const bool ph = state_.measureMode == phMode;
    if (ph) grid_.setTextMatrix(row, logcol::temp, logtext::tempText(state_));

    RowRecord record;
    record.instant = now.toSecsSinceEpoch() + timeLineAhead_;
    const std::optional<RowRecord> before = row > 1 ? grid_.record(row - 1) : std::nullopt;
    if (before && record.instant < before->instant) {
        timeLineAhead_ += before->instant - record.instant;
        record.instant = before->instant;
    }
    if (ph) {
        record.readingCounts = state_.phValue;
        record.readingDecimals = state_.hundredthsFlag == 1 ? 2 : 1;
        record.hasTemperature = true;
        record.tempValue = state_.tempValue;
        record.celsius = state_.celsiusFlag == 1;
    } else {
        record.readingCounts = state_.mvValue;
    }
    grid_.setRecord(row, record);
}

void ReadingLog::advance()
{
    state_.sampleNo += 1;
    if (state_.sampleNo > 10) {
        grid_.setRows(grid_.Rows() + 1);
        grid_.setTopRow(state_.sampleNo - 9);
    }
}
