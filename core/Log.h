#pragma once
// The log of the core library. Warnings and above pass by default and reach the log file
// (LogFile.h); QT_LOGGING_RULES="kestrom.core.debug=true" adds the debug messages.
// A log line names what failed and why, never a chart, a person, a place typed or a
// password: a user attaches the log to a report.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
