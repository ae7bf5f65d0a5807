#pragma once
// What the virtual meter measures from frame to frame: a sample whose pH drifts
// slowly, with electrode noise and a slow wander, at a temperature that wanders
// a little (ATC) or stays at the set one (MTC); in mV mode the electrode's
// potential for that pH. Everything comes from the seed, frame by frame.

#include "meter/FrameEncoder.h"
#include "tools/meter/MeterOptions.h"
#include "tools/meter/Random.h"

#include <cstdint>

class Scenario {
public:
    Scenario(const MeterOptions& options, std::uint64_t seed);

    // The values of the next frame; the first call gives frame 0 at time 0.
    MeterValues next();
    // Seconds from the start to frame k.
    double timeOf(std::int64_t k) const { return static_cast<double>(k) / options_.rate; }

private:
    // One step of a slow random wander that returns towards 0 with time constant tau.
    double wander(double& state, double sd, double tau);
    MeterValues clampToMeter(MeterValues v) const;

    MeterOptions options_;
    Random random_;
    std::int64_t frame_ = 0;
    double mvStart_ = 0;
    double phWander_ = 0;
    double tempWander_ = 0;
};
