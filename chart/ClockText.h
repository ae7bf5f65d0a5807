#pragma once
// Clock texts ("09:05:07", "9:05:07", "24:00:03") and seconds of the day, both ways.
// Pure functions: errors come back as values, the callers decide.

#include <QString>
#include <QStringView>

#include <cstdint>

inline constexpr double secondsPerDay = 86400;

namespace clocktext {

enum class ClockError {
    None,
    InvalidArgument,  // fewer than two ":" in the text
    Overflow,         // a seconds piece outside 0..255, or seconds too large to split
};

// The pieces of one conversion.
struct ClockParts {
    double hours = 0;
    double minutes = 0;
    std::uint8_t seconds = 0;
    double clockSeconds = 0;
};

struct ClockResult {
    ClockParts parts;
    ClockError error = ClockError::None;
    bool ok() const { return error == ClockError::None; }
};

// "h:m:s" to seconds: hours x 3600 + minutes x 60 + seconds, each piece the
// number it begins with (blanks skipped, an optional sign, digits and an
// optional "." with further digits, whatever the locale; 0 when there is none),
// where only the two characters after the second ":" count as seconds; past 86399 one day is taken
// off, so "24:00:03" gives 3. Pieces are not range-checked otherwise.
ClockResult parseClockText(QStringView text);

// Seconds to hours, minutes and seconds, hours not reduced to the day
// (86403 gives 24:00:03). A negative value is a time on the day before (or
// earlier): whole days are added until it is not negative, so -3 gives 23:59:57.
ClockResult splitSeconds(double seconds);

// "H:mm:ss": hours without a leading zero, minutes and seconds two digits.
QString formatClockText(const ClockParts& parts);

// A one-line meaning of an error, for the exception the procedures throw.
const char* describe(ClockError error);

}  // namespace clocktext
