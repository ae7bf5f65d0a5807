#include "tools/meter/Scenario.h"

#include "meter/MeasureMode.h"

#include <algorithm>
#include <cmath>

namespace {
// Electrode slope, mV per pH per kelvin (R ln 10 / F).
constexpr double nernstPerKelvin = 0.198416;
constexpr double zeroCelsius = 273.15;
constexpr double isoPh = 7.0;  // the electrode reads 0 mV here

// Sizes of a bench meter's noise, before the --noise scale.
constexpr double phNoise = 0.004;  // white noise, pH
constexpr double phWanderSd = 0.015;
constexpr double phWanderTau = 90;  // seconds
constexpr double tempNoise = 0.02;  // deg C
constexpr double tempWanderSd = 0.2;
constexpr double tempWanderTau = 600;
constexpr double mvNoise = 0.25;

double electrodeMv(double ph, double tempC)
{
    return -nernstPerKelvin * (tempC + zeroCelsius) * (ph - isoPh);
}
}  // namespace

Scenario::Scenario(const MeterOptions& options, std::uint64_t seed)
    : options_(options), random_(seed), mvStart_(options.mv.value_or(electrodeMv(options.ph, options.tempC)))
{
}

double Scenario::wander(double& state, double sd, double tau)
{
    const double a = std::exp(-1.0 / (options_.rate * tau));
    state = a * state + sd * std::sqrt(1 - a * a) * random_.gauss();
    return state;
}

MeterValues Scenario::next()
{
    const double t = timeOf(frame_++);
    const double n = options_.noise;
    MeterValues v;
    v.mode = options_.startMode;
    if (options_.switchEvery > 0 &&
        static_cast<std::int64_t>(std::floor(t / options_.switchEvery + 1e-9)) % 2 == 1)
        v.mode = v.mode == MeasureMode::Ph ? MeasureMode::Mv : MeasureMode::Ph;
    v.resolution = options_.tenths ? Resolution::Tenths : Resolution::Hundredths;
    v.unit = options_.fahrenheit ? TempUnit::Fahrenheit : TempUnit::Celsius;
    v.compensation = options_.manualComp ? Compensation::Manual : Compensation::Automatic;

    // Every random number is drawn on every frame, so a mode switch or a
    // setting does not shift the rest of the run.
    const double phW = wander(phWander_, phWanderSd, phWanderTau);
    const double phG = random_.gauss();
    const double tW = wander(tempWander_, tempWanderSd, tempWanderTau);
    const double tG = random_.gauss();
    const double mvG = random_.gauss();

    v.ph = options_.ph + options_.drift * t / 3600 + n * (phW + phNoise * phG);
    // With manual compensation the meter uses the temperature it was set to.
    v.tempC = options_.manualComp ? options_.tempC : options_.tempC + n * (tW + tempNoise * tG);
    v.mv =
        mvStart_ + electrodeMv(v.ph, v.tempC) - electrodeMv(options_.ph, options_.tempC) + n * mvNoise * mvG;
    return clampToMeter(v);
}

MeterValues Scenario::clampToMeter(MeterValues v) const
{
    // The meter's display ranges, within what a frame carries for its settings.
    const double scale = v.resolution == Resolution::Hundredths ? 100 : 10;
    const CountRange ph = valueRange(MeasureMode::Ph, v.resolution);
    const CountRange mv = valueRange(MeasureMode::Mv, v.resolution);
    const CountRange temp = tempRange(v.compensation, v.unit);
    v.ph = std::clamp(v.ph, std::max(-2.0, ph.min / scale), std::min(16.0, ph.max / scale));
    v.mv = std::clamp(v.mv, std::max(-1999.0, double(mv.min)), std::min(1999.0, double(mv.max)));
    v.tempC = std::clamp(v.tempC, std::max(0.0, temp.min / 10.0), std::min(100.0, temp.max / 10.0));
    return v;
}
