#pragma once
// Journals for the viewer's tests, in the program's own format (its CSV writer,
// stamps and headings): a run of readings at chosen instants, written to a file.

#include "meter/MeasureMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

struct TestReading {
    QDateTime at;
    double value = 7.0;     // pH or mV
    double celsius = 25.0;  // pH runs only
    bool manual = false;    // MTC
    QString device = u"/dev/ttyUSB0"_qs;
    int decimals = 2;         // of a pH reading: 2 in hundredths, 1 in tenths
    bool fahrenheit = false;  // the meter showed the temperature in °F
};

// The journal's bytes: BOM, heading and one row per reading, numbered from 1;
// with `devices` the Device column journals have had since they name each row's
// device, without it as older journals were.
// "2026-12-24T14:05:09+01:00", as the journal writes its stamps.
QString isoStamp(const QDateTime& at);
QByteArray journalBytes(MeasureMode mode, const std::vector<TestReading>& readings, bool devices = false);
// `count` readings from `start`, `step` seconds apart, with a slow drift and a wobble.
std::vector<TestReading> drifting(const QDateTime& start, int count, int step);
void writeFile(const QString& path, const QByteArray& bytes);
