#pragma once
// The texts the log's cells show of a reading, made from the reading itself
// whenever a cell is shown, exported or journalled.

#include <QDateTime>
#include <QString>

#include <cstdint>

struct Reading;

namespace logtext {
// The text of column `col` of log row `row` that holds the reading: SN, Date,
// Time, Measure and, for a pH reading, Temp; empty for any other column.
QString cellText(const Reading& reading, std::int64_t row, int col);
// "7.00 pH", "4.1 pH", "-150 mV".
QString measureText(const Reading& reading);
// "25.0°C(ATC)", "77.0°F(MTC)".
QString tempText(const Reading& reading);
// The local date and time the reading was logged at: "mm-dd", "hh:mm:ss".
QString dateText(const Reading& reading);
QString timeText(const Reading& reading);
// The Measure cell's number alone: "7.00", "4.1", "-150".
QString measureNumber(const Reading& reading);
// "ATC" or "MTC".
QString compensationText(const Reading& reading);
// "#0.0": -47 is "-4.7", -5 is "-0.5", 0 is "0.0".
QString tenthsText(std::int32_t tenths);

// A reading stamped with the moment `at`, on a time line `ahead` seconds ahead of the clock.
Reading stamped(Reading reading, const QDateTime& at, std::int64_t ahead = 0);
}  // namespace logtext
