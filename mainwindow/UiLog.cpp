#include "UiLog.h"

// Warnings are the failures the window detects: they pass unless a rule turns them off.
Q_LOGGING_CATEGORY(lcUi, "kestrom.ui", QtWarningMsg)
