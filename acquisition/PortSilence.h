#pragma once
// Whether an open port has gone quiet: no well-formed frame has arrived for 30
// seconds, or for three sampling intervals when that is longer (a meter may be
// set to send once an interval). Line noise is no frame. Counted in seconds.

#include <cstdint>

class PortSilence {
public:
    static constexpr std::int64_t minimumTicks = 30;

    // The ticks without a frame after which the port counts as silent.
    static std::int64_t limit(double intervalSeconds);

    enum class Change { None, Began, Ended };
    // One tick, which stands for `seconds` (more than one for a tick that came
    // late): the port's count of frames so far, and whether it is open. A
    // closed port is no silence (its own trouble is told): it counts afresh
    // once open.
    Change tick(std::uint64_t frames, bool open, double intervalSeconds, std::int64_t seconds = 1);
    // The port opened anew (another device, another port): it counts afresh.
    void restart();
    bool silent() const { return silent_; }
    // Seconds counted without a frame.
    std::int64_t quietTicks() const { return quiet_; }

private:
    std::uint64_t frames_ = 0;
    std::int64_t quiet_ = 0;
    bool silent_ = false;
};
