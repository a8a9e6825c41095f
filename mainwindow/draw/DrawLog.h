#pragma once
// The log of the drawing library. Silent by default; QT_LOGGING_RULES="kestrom.draw.debug=true"
// switches it on.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDraw)
