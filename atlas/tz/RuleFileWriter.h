#pragma once
#include <QByteArray>
#include <QString>

// Writes the rule file of one IANA zone (history from QTimeZone / Debian tzdata) so that
// DetermineTimeZone gives the IANA UTC offset. English and German zone names are given.
bool WriteRuleFile(const QByteArray &ianaId, const QString &filePath, QString *error);
