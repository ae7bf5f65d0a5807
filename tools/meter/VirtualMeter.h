#pragma once
// The virtual meter at work: on every beat of its rate it takes the scenario's
// next values, encodes the frame, lets the line damage it and sends it; it
// pulls and restores the cable on schedule and reports what it does.

#include "tools/meter/Garbler.h"
#include "tools/meter/Line.h"
#include "tools/meter/MeterOptions.h"
#include "tools/meter/Scenario.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>

class VirtualMeter : public QObject {
    Q_OBJECT
public:
    VirtualMeter(const MeterOptions& options, std::uint64_t seed, QObject* parent = nullptr);

    // Opens the line and sends the first frame at once; why not when the line cannot be opened.
    std::optional<Error> start();
    // No more frames; the line closes and its link goes.
    void stop();
    // What a program should open to listen.
    QString lineName() const { return line_.name(); }

Q_SIGNALS:
    // The --count frames have gone, or the line failed for good.
    void finished(int exitCode);

private:
    void beat();
    void scheduleNext();
    bool cableIn(double t) const;
    void status(const QString& text) const;
    void trace(std::int64_t k, double t, const Reading& reading, const QByteArray& frame,
               const QString& fate) const;

    MeterOptions options_;
    std::uint64_t seed_;
    Scenario scenario_;
    Garbler garbler_;
    Line line_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::int64_t frame_ = 0;
    bool pulled_ = false;
};
