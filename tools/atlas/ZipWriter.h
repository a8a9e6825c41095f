#pragma once
#include <QString>
#include <QStringList>

// Writes a ZIP archive (deflated) of the given files, each stored under its bare file name.
bool WriteZip(const QString &zipPath, const QStringList &files, QString *error);
