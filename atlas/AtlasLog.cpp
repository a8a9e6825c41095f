#include "AtlasLog.h"

// Only critical messages would pass by default, and the library writes none.
Q_LOGGING_CATEGORY(lcAtlas, "kestrom.atlas", QtCriticalMsg)
