#pragma once
// One lock around every call into the ephemeris library, from any thread.
// The library keeps per-thread state in Debian's build, but the lock stays: it is cheap
// and keeps a user-interface call from ever overlapping a search call.

#include <mutex>

std::recursive_mutex &SweMutex();

class SweLocker
{
public:
    SweLocker() : FGuard(SweMutex()) {}
private:
    std::lock_guard<std::recursive_mutex> FGuard;
};
