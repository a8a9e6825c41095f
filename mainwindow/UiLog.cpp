#include "UiLog.h"

// Only critical messages would pass by default, and the window writes none.
Q_LOGGING_CATEGORY(lcUi, "kestrom.ui", QtCriticalMsg)
