#pragma once
// The Runs window's texts: instants, durations and devices as the list and the
// figures show them, the figures of a statistics column, the title of the run
// in view and the note on its journal. A number that no run should give (not
// finite, or beyond any meter's) is never written out digit by digit.

#include "meter/MeasureMode.h"
#include "viewer/JournalReader.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct RunStatistics;

namespace runtext {
// The figures each statistics column shows, top to bottom.
inline constexpr std::size_t figureCount = 10;

// "pH" or "mV".
QString unit(MeasureMode mode);
// "°C" or "°F".
QString unit(TempUnit unit);
// A temperature kept in °C in the unit the meter showed it in.
double shown(double celsius, TempUnit unit);
// "25.0 °C", "77.0 °F": a temperature kept in °C, in the unit the meter showed.
QString temperatureText(double celsius, TempUnit unit, int decimals = 1);
// "SN 12: 4.1 pH, 77.0 °F (MTC), 2026-12-24 14:05:09": one reading with the
// digits and the unit the meter gave it, as the chart tells it under the pointer.
QString readingText(const JournalRow& row, MeasureMode mode);
// "2026-12-24 14:05:09" in the offset the row was logged with.
QString instantText(std::int64_t at, std::int32_t offset);
// "1 d 2 h 03 min", "5 min 10 s", "40 s".
QString durationText(std::int64_t seconds);
// The devices a run came from in their order, "/dev/ttyUSB0, then /dev/ttyUSB1";
// one named twice in a row once, one not named "not recorded".
QString devicesText(const QStringList& devices);
// A number with `decimals` digits after the point; "none" for one that is not finite.
QString number(double value, int decimals);

// The names of the figures, and their texts for a run of `mode` whose meter showed
// its temperatures in `shownIn`: single readings with the digits the meter gave
// them, the mean, the spread and the drift with two more.
const std::array<QString, figureCount>& figureNames();
std::array<QString, figureCount> figureTexts(const RunStatistics& s, MeasureMode mode,
                                             TempUnit shownIn = TempUnit::Celsius);
// "2026-12-24_14-05-09_pH.csv — pH, 720 readings, running".
QString title(const QString& fileName, MeasureMode mode, std::size_t readings, bool live);
// The devices, the columns the journal lacks, the lines skipped with their
// numbers and why; with `restarted`, why it was read afresh.
QString note(const JournalRun& run, const QString& restarted);
}  // namespace runtext
