#pragma once
// The log of the window library. Silent by default; QT_LOGGING_RULES="kestrom.ui.debug=true"
// switches it on.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
