#include "meter/DeviceCatalog.h"

#include <algorithm>
#include <tuple>

DeviceCatalog::DeviceCatalog(DeviceList read) : read_(std::move(read)) {}

const std::vector<SerialDevice>& DeviceCatalog::devices()
{
    if (!stale_) return devices_;
    std::vector<SerialDevice> now = read_();
    ++reads_;
    stale_ = false;
    ticksSinceRead_ = 0;
    // The system lists in no fixed order: only another set of devices is a change.
    const auto key = [](const SerialDevice& a, const SerialDevice& b) {
        return std::tie(a.path, a.byId) < std::tie(b.path, b.byId);
    };
    std::sort(now.begin(), now.end(), key);
    if (now != devices_ || reads_ == 1) ++generation_;
    devices_ = std::move(now);
    return devices_;
}

void DeviceCatalog::tick()
{
    if (++ticksSinceRead_ >= refreshTicks) stale_ = true;
}
