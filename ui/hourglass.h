#pragma once
// The hourglass cursor for the time of a slow step; the previous cursor comes back when the
// guard goes out of scope, also when the step throws. Guards nest.

namespace balanco {

class HourglassGuard {
public:
    HourglassGuard();
    ~HourglassGuard();
    HourglassGuard(const HourglassGuard&) = delete;
    HourglassGuard& operator=(const HourglassGuard&) = delete;
};

} // namespace balanco
