#include "chart/ClockConversions.h"

#include "chart/ClockText.h"

#include <stdexcept>

namespace {
void raise(clocktext::ClockError error)
{
    if (error == clocktext::ClockError::InvalidArgument)
        throw std::invalid_argument(clocktext::describe(error));
    throw std::overflow_error(clocktext::describe(error));
}
}  // namespace

double Time_Long(QStringView timeText)
{
    const clocktext::ClockResult result = clocktext::parseClockText(timeText);
    if (!result.ok()) raise(result.error);
    return result.parts.clockSeconds;
}

QString Long_Time(double clockSeconds)
{
    const clocktext::ClockResult result = clocktext::splitSeconds(clockSeconds);
    if (!result.ok()) raise(result.error);
    return clocktext::formatClockText(result.parts);
}
