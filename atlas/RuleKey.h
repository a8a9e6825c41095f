#pragma once
#include <QString>

// A rule key names the time-zone rule file "tz_<key>.idx" of a place. It comes from a place
// database, which may have been downloaded, so it is checked before it becomes a file name.
bool IsValidRuleKey(const QString &key);

// "tz_" + key + ".idx", or an empty string for a key that is not valid.
QString RuleFileName(const QString &key);
