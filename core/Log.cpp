#include "Log.h"

// Warnings are the failures the program detects: they pass unless a rule turns them off.
Q_LOGGING_CATEGORY(lcCore, "kestrom.core", QtWarningMsg)
