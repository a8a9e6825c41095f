#pragma once
// The log of the drawing library. Warnings and above pass by default;
// QT_LOGGING_RULES="kestrom.draw.debug=true" adds the debug messages.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDraw)
