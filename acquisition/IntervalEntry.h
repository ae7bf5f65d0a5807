#pragma once
// The sampling interval as the operator enters it: hours, minutes and seconds
// as decimal numbers in the locale's notation.

#include <QLocale>
#include <QStringView>

#include <optional>

// The stored interval is bounded so that no later time arithmetic can overflow
// (about three years either way).
inline constexpr double maxIntervalSeconds = 1e8;

// h x 3600 + m x 60 + s, bounded to +-maxIntervalSeconds; nothing when a box
// does not hold a number.
std::optional<double> intervalFromBoxes(QStringView hours, QStringView minutes, QStringView seconds,
                                        const QLocale& locale = QLocale());
