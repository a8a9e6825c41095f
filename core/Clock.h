#pragma once
// The program's one source of "now": the system clock in normal use, a fixed
// moment in tests. Everything that needs today's date, the current time or the
// computer's UTC offset asks CurrentClock() (or a clock handed to it).

#include <QDate>
#include <QDateTime>

#include <memory>

class tClock
{
public:
    virtual ~tClock();
    // The current local wall-clock time.
    virtual QDateTime Now() const = 0;
    // The computer's offset from UTC at this moment, in seconds (east positive).
    virtual int UtcOffsetSeconds() const = 0;
    // Whether the local time at this moment is daylight-saving time.
    virtual bool IsDaylightTime() const = 0;

    QDate Today() const { return Now().date(); }
};

class tSystemClock final : public tClock
{
public:
    QDateTime Now() const override;
    int UtcOffsetSeconds() const override;
    bool IsDaylightTime() const override;
};

// A clock that stands still: for tests and reproducible runs.
class tFixedClock final : public tClock
{
public:
    explicit tFixedClock(const QDateTime &now, int utcOffsetSeconds = 0, bool daylightTime = false);
    QDateTime Now() const override { return FNow; }
    int UtcOffsetSeconds() const override { return FOffset; }
    bool IsDaylightTime() const override { return FDaylight; }

private:
    QDateTime FNow;
    int FOffset;
    bool FDaylight;
};

// The process-wide clock (the system clock unless replaced). Thread-safe; a
// worker may keep the returned pointer for the whole of its run.
std::shared_ptr<const tClock> CurrentClock();
// Replaces the process-wide clock; nullptr restores the system clock.
void SetClock(std::shared_ptr<const tClock> clock);
