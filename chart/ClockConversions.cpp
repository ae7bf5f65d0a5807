#include "chart/ClockConversions.h"

#include "base/WindowState.h"
#include "chart/ClockText.h"

#include <stdexcept>

namespace {
void raise(clocktext::ClockError error)
{
    if (error == clocktext::ClockError::InvalidArgument)
        throw std::invalid_argument(clocktext::describe(error));
    throw std::overflow_error(clocktext::describe(error));
}

void keepPieces(WindowState& state, const clocktext::ClockParts& parts)
{
    state.hourPart = parts.hours;
    state.minutePart = parts.minutes;
    state.secondPart = parts.seconds;
}
}  // namespace

void ClockConversions::Time_Long()
{
    const clocktext::ClockResult result = clocktext::parseClockText(state_.timeText);
    if (!result.ok()) raise(result.error);
    keepPieces(state_, result.parts);
    state_.clockSeconds = result.parts.clockSeconds;
}

void ClockConversions::Long_Time()
{
    const clocktext::ClockResult result = clocktext::splitSeconds(state_.clockSeconds);
    if (!result.ok()) raise(result.error);
    keepPieces(state_, result.parts);
    state_.timeText = clocktext::formatClockText(result.parts);
}
