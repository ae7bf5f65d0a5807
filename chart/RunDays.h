#pragma once
// Which day of a run a log row belongs to. The Date cell holds month and day
// only ("MM-dd"), so a run that goes past midnight, or past the year's end,
// is kept continuous by counting days from the day the run began.

#include <QDate>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace rundays {

struct MonthDay {
    int month = 0;
    int day = 0;
    bool operator==(const MonthDay&) const = default;
};

// "MM-dd" as month and day; nothing for any other text.
std::optional<MonthDay> parseDateCell(QStringView text);

// Days from startDay to the first date on or after it that has this month and
// day (a 29 February waits for the next leap year). Rows are logged from the
// run's start onwards, so a run up to a year long is counted right.
std::int64_t daysSince(const MonthDay& date, const QDate& startDay);

}  // namespace rundays
