#pragma once
// The log of the atlas library (place databases, rule files, downloads). Silent by default;
// QT_LOGGING_RULES="kestrom.atlas.debug=true" switches it on.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAtlas)
