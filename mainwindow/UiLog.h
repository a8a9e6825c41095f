#pragma once
// The log of the window library. Warnings and above pass by default;
// QT_LOGGING_RULES="kestrom.ui.debug=true" adds the debug messages. No chart name or chart
// file name in a log line.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
