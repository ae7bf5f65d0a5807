#include "acquisition/IntervalEntry.h"

#include <algorithm>
#include <cmath>

namespace {
std::optional<double> boxValue(QStringView text, QLocale locale)
{
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

std::optional<double> intervalFromBoxes(QStringView hours, QStringView minutes, QStringView seconds,
                                        const QLocale& locale)
{
    const auto h = boxValue(hours, locale);
    const auto m = boxValue(minutes, locale);
    const auto s = boxValue(seconds, locale);
    if (!h || !m || !s) return std::nullopt;
    const double total = *h * 3600 + *m * 60 + *s;
    if (std::isnan(total)) return std::nullopt;  // +inf and -inf met in the sum
    return std::clamp(total, -maxIntervalSeconds, maxIntervalSeconds);
}
