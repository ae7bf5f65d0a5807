#include "base/LocalTime.h"

#include <cstdio>

LocalTime localTime(std::int64_t at, std::int32_t offset)
{
    constexpr std::int64_t daySeconds = 24 * 60 * 60;
    const std::int64_t local = at + offset;
    const std::int64_t days = local >= 0 ? local / daySeconds : -((-local + daySeconds - 1) / daySeconds);
    const auto second = static_cast<int>(local - days * daySeconds);
    // Days since 1970-01-01 to a civil date.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int day = doy - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, second / 3600, second / 60 % 60, second % 60};
}

std::int64_t daysFromCivil(int year, int month, int day)
{
    // Howard Hinnant's algorithm: exact for every proleptic Gregorian date.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy =
        (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string isoStamp(std::int64_t at, std::int32_t offset)
{
    const LocalTime t = localTime(at, offset);
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                                static_cast<long long>(t.year), t.month, t.day, t.hour, t.minute, t.second,
                                offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return std::string(text, static_cast<std::size_t>(n));
}
