#include "DrawLog.h"

// Only critical messages would pass by default, and the drawing writes none.
Q_LOGGING_CATEGORY(lcDraw, "kestrom.draw", QtCriticalMsg)
