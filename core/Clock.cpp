/*
 * Keeps one shared clock behind a mutex: SetClock swaps it, CurrentClock hands it out.
 */
#include "Clock.h"

#include <QTimeZone>

#include <mutex>

tClock::~tClock() = default;

QDateTime tSystemClock::Now() const { return QDateTime::currentDateTime(); }

int tSystemClock::UtcOffsetSeconds() const { return QDateTime::currentDateTime().offsetFromUtc(); }

bool tSystemClock::IsDaylightTime() const
{
    return QTimeZone::systemTimeZone().isDaylightTime(QDateTime::currentDateTime());
}

tFixedClock::tFixedClock(const QDateTime &now, int utcOffsetSeconds, bool daylightTime)
    : FNow(now), FOffset(utcOffsetSeconds), FDaylight(daylightTime)
{
}

namespace {
std::mutex gClockMutex;

// Callers must hold gClockMutex, because the reference is to the shared pointer itself. The local
// static is built on first use, so it is ready even during static initialisation.
std::shared_ptr<const tClock> &clockSlot()
{
    static std::shared_ptr<const tClock> slot = std::make_shared<tSystemClock>();
    return slot;
}
} // namespace

std::shared_ptr<const tClock> CurrentClock()
{
    std::lock_guard<std::mutex> lock(gClockMutex);
    // The copy is made under the lock and keeps its clock alive after a later SetClock.
    return clockSlot();
}

void SetClock(std::shared_ptr<const tClock> clock)
{
    if (!clock)
        clock = std::make_shared<tSystemClock>();
    std::lock_guard<std::mutex> lock(gClockMutex);
    clockSlot() = std::move(clock);
}
