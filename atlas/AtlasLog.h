#pragma once
// The log of the atlas library (place databases, rule files, downloads). Warnings and
// above pass by default; QT_LOGGING_RULES="kestrom.atlas.debug=true" adds the debug messages.
// No place name a user typed and no server password in a log line.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAtlas)
