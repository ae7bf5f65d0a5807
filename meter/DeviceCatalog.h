#pragma once
// The serial devices present, as last read from the system. The list is read
// when first asked for, again once the system has reported a change, and at
// the latest every refreshTicks ticks while a port waits on it; never twice
// for one change however many the system reports at once.

#include "meter/PortMap.h"

#include <cstdint>
#include <vector>

class DeviceCatalog {
public:
    // Ticks (seconds) after which a list nobody reported changed is read again.
    static constexpr int refreshTicks = 10;

    explicit DeviceCatalog(DeviceList read = presentDevices);

    // The list as last read; read now when it is stale.
    const std::vector<SerialDevice>& devices();
    // The system reported that a device came or went: the next look reads again.
    void markChanged() { stale_ = true; }
    // One tick of a port that waits on the list.
    void tick();
    // Grows each time a read gives another list than the one before.
    std::uint64_t generation() const { return generation_; }
    // How often the list was read (for the tests of the cost of waiting).
    std::uint64_t reads() const { return reads_; }

private:
    DeviceList read_;
    std::vector<SerialDevice> devices_;
    std::uint64_t generation_ = 0;
    std::uint64_t reads_ = 0;
    int ticksSinceRead_ = 0;
    bool stale_ = true;
};
