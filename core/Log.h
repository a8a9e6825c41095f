#pragma once
// The log of the core library. Silent by default; QT_LOGGING_RULES="kestrom.*=true" (or
// "kestrom.core.debug=true") switches it on, so that a failure a user reports can be traced.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
