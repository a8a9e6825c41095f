#include "AtlasLog.h"

// Warnings are the failures the library detects: they pass unless a rule turns them off.
Q_LOGGING_CATEGORY(lcAtlas, "kestrom.atlas", QtWarningMsg)
