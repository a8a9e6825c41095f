/*
 * Creates the shared recursive mutex on first use; one thread may nest lockers.
 */
#include "SweLock.h"

std::recursive_mutex &SweMutex()
{
    static std::recursive_mutex m;
    return m;
}
