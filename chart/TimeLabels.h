#pragma once
// The texts of the seven time-axis labels, worked out from the instants they
// stand for, in local time, so that they read forward across midnights, days
// and daylight-saving changes.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace timelabels {

inline constexpr int count = 7;

// Label 0 is `first`, the caller's text of the start; label i stands for
// start + 5 x i x timeScale seconds. While the span (30 x timeScale seconds)
// is at most a day they read "H:mm:ss", the first label on a later day with
// its hour counted on from the start's day ("24:00:05"); past a day they read
// the day counted from the start's day and the time to the minute ("d3 14:05").
// A label that would read earlier than the one before (the hour repeated when
// daylight saving ends) and those after it in the same offset carry the
// zone's name ("2:00:40 CET").
std::array<QString, count> timeLabels(const QString& first, const QDateTime& start, std::int32_t timeScale);

}  // namespace timelabels
