#pragma once
// The readings of a run, kept small and shared: 16 bytes a row (a journal of ten
// million rows fits in 160 MB), in blocks that copies share, so that the window,
// the chart and an export each hold the run as it stood for a few pointers
// while the reader appends to it. Beside the rows: their time line, which never
// runs back, and per run of 16, 256, 4096, ... rows a summary (the rows holding
// each trace's extremes, the longest step), so that the chart finds what a
// pixel column holds without looking at every row.

#include "meter/Reading.h"
#include "viewer/AppendOnly.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

// One reading of a run.
struct JournalRow {
    std::int64_t sn = 0;
    std::int64_t at = 0;      // seconds since 1970-01-01 UTC
    std::int32_t offset = 0;  // the UTC offset the row was logged with, in seconds
    double reading = 0;       // pH or mV, as the run's mode says
    double temperature = std::numeric_limits<double>::quiet_NaN();  // degrees C; NaN where none
    std::optional<Compensation> compensation;                       // none where the journal gives none
    std::uint8_t decimals = 0;  // the reading's digits after the point, as the journal gives it
    bool fahrenheit = false;    // the meter showed the temperature in °F (it is kept in °C all the same)
};

class RunRows {
public:
    // The traces a summary is kept for.
    enum class Trace { Reading, Temperature };
    // A summary of `RunRows::fanout`^level rows from `first` on.
    struct Summary {
        std::uint32_t low[2] = {0, 0};   // per trace the row of the lowest value (the first of equals)
        std::uint32_t high[2] = {0, 0};  // and of the highest; for a trace without values: none
        std::uint32_t longestStep = 0;   // seconds, between two of its rows in a row on the time line
        bool missing = false;            // a row without a temperature
    };
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t fanout = 16;

    // Whether the row can be kept: instants 1970 to 2106, SN 0 to 2^32 - 1,
    // readings within +-20000 to 5 decimals, temperatures within +-300 °C to 2,
    // UTC offsets in whole minutes within +-17 h. Rows a meter gives always are.
    static bool storable(const JournalRow& row);

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    JournalRow operator[](std::size_t i) const;
    JournalRow front() const { return (*this)[0]; }
    JournalRow back() const { return (*this)[size() - 1]; }
    // The reading and temperature as they are kept: exact in their order.
    std::int32_t readingKey(std::size_t i) const { return rows_[i].reading; }
    std::int16_t temperatureKey(std::size_t i) const { return rows_[i].temperature; }
    bool hasTemperature(std::size_t i) const { return rows_[i].temperature != noTemperature; }
    double value(Trace trace, std::size_t i) const;

    // The row's instant on the run's time line: after the clock stepped back
    // the rows run ahead of their instants by the step, so that the line never
    // runs back. The chart draws by it.
    std::int64_t timeLine(std::size_t i) const;
    // The first row whose time line is not before `at` (size() when none), and
    // the first whose time line is after it.
    std::size_t firstFrom(double at) const;
    std::size_t firstAfter(double at) const;

    // The summaries of `fanout`^level rows (level 1 and up) complete so far; the
    // one of number n covers rows n * fanout^level onwards.
    std::size_t summaries(std::size_t level) const;
    const Summary& summary(std::size_t level, std::size_t n) const;
    std::size_t levels() const { return levels_.size(); }

    // Appends a storable row (a row that is not is a programming fault: std::invalid_argument).
    void push_back(const JournalRow& row);
    void clear();

    class Iterator {
    public:
        using value_type = JournalRow;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const RunRows* rows, std::size_t at) : rows_(rows), at_(at) {}
        JournalRow operator*() const { return (*rows_)[at_]; }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++at_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        const RunRows* rows_ = nullptr;
        std::size_t at_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    static constexpr std::int16_t noTemperature = std::numeric_limits<std::int16_t>::min();
    struct Packed {
        std::uint32_t at;
        std::uint32_t sn;
        std::int32_t reading;      // in units of 1e-5
        std::int16_t temperature;  // hundredths of a degree C; noTemperature where none
        std::uint16_t
            details;  // the offset in minutes (11 bits, signed), compensation (2), decimals (2), °F (1)
    };
    static_assert(sizeof(Packed) == 16);
    struct AheadFrom {
        std::size_t row;
        std::int64_t ahead;  // seconds the time line runs ahead of the instants from this row on
    };
    std::int64_t aheadAt(std::size_t i) const;
    void summarize(std::size_t row);
    void fold(std::size_t level, const Summary& child, std::size_t childFirst);

    AppendOnly<Packed> rows_;
    AppendOnly<AheadFrom> ahead_;
    std::vector<AppendOnly<Summary, 1024>> levels_;
    // The summaries still growing, one per level, and the row each began with (writer only).
    std::vector<Summary> open_;
    std::vector<std::size_t> openFirst_;
};
