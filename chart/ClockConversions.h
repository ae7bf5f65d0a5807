#pragma once
// The window's two clock conversions: Time_Long turns a clock text into
// seconds of the day, Long_Time turns seconds back into a clock text.

#include <QString>
#include <QStringView>

// Throws std::invalid_argument for a text with fewer than two ":" and
// std::overflow_error for a seconds piece outside 0..255.
double Time_Long(QStringView timeText);
// Never fails for the times the chart makes (negative ones included); throws
// std::overflow_error only for a value that is not a finite count.
QString Long_Time(double clockSeconds);
