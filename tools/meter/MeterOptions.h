#pragma once
// What the virtual meter is told on its command line: where it sends, how fast,
// what it measures and what goes wrong on the way.

#include "meter/MeasureMode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct MeterOptions {
    QString device;                     // write to this device instead of a new pseudo-terminal
    QString link;                       // a symlink to the current line, kept across pulled cables
    double rate = 1.0;                  // frames per second
    std::int64_t count = 0;             // stop after this many frames; 0: run until stopped
    std::optional<std::uint64_t> seed;  // nothing: a fresh one, printed so a run can be repeated
    MeasureMode startMode = MeasureMode::Ph;
    double switchEvery = 0;    // seconds between mode switches; 0: never
    bool tenths = false;       // pH resolution 0.1 instead of 0.01
    bool fahrenheit = false;   // the meter shows deg F (the words still carry deg C)
    bool manualComp = false;   // manual temperature compensation: the temperature is the set one
    double ph = 7.0;           // pH at the start
    double drift = -0.5;       // pH per hour
    std::optional<double> mv;  // mV at the start; nothing: the electrode's potential at the start pH
    double tempC = 25.0;       // temperature at the start (ATC) or the set temperature (MTC)
    double noise = 1.0;        // scale of the noise and slow wander; 0: exact values
    double garble = 0;         // fraction of frames damaged on the line
    double pullAfter = 0;      // seconds on the line before the cable is pulled; 0: never
    double pullFor = 10;       // seconds the line stays away
    bool trace = false;        // every frame on standard output
    bool quiet = false;        // no status messages on standard error
    QStringList command;       // run this with VARNEL_COM1 naming the line; empty: none
};

// The outcome of reading the command line: options to run with, or text to
// print and an exit status (help, or a usage error).
struct ParsedOptions {
    std::optional<MeterOptions> options;
    QString message;
    int exitCode = 0;
};

ParsedOptions parseMeterOptions(const QStringList& arguments);
