#include "DrawLog.h"

// Warnings are the failures the drawing detects: they pass unless a rule turns them off.
Q_LOGGING_CATEGORY(lcDraw, "kestrom.draw", QtWarningMsg)
