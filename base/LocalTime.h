#pragma once
// The local calendar date and clock time of an instant at a UTC offset,
// worked out by hand (the proleptic Gregorian calendar): QDateTime's pattern
// formatting goes through the locale and costs several times the rest of a
// row, and a million rows are exported or journalled at once.

#include <cstdint>
#include <string>

struct LocalTime {
    std::int64_t year;
    int month, day, hour, minute, second;
};

// `at` in seconds since 1970-01-01 UTC, `offset` the local time's offset from UTC in seconds.
LocalTime localTime(std::int64_t at, std::int32_t offset);

// Days from 1970-01-01 to the civil date (the proleptic Gregorian calendar).
std::int64_t daysFromCivil(int year, int month, int day);

// "2026-12-24T14:05:09+01:00": to the second, the offset always written ("+00:00" for UTC).
std::string isoStamp(std::int64_t at, std::int32_t offset);
