#include "Log.h"

// Only critical messages would pass by default, and the program writes none: the log stays
// off until a logging rule asks for it.
Q_LOGGING_CATEGORY(lcCore, "kestrom.core", QtCriticalMsg)
