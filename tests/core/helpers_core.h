#pragma once
// Fixture code shared by the core tests: reference values from swetest, angle
// comparison, whole-file reads and writes, and the date-text setting of the chart
// file tests. Linked into every core test.

#include "DateTexts.h"
#include "QCK.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace CoreTest {

// |a - b| on the circle, in degrees (0..180).
double AngleDiff(double a, double b);

// The swetest program on PATH; empty when it is not installed.
QString SwetestPath();

// Runs swetest for one moment (UT) on the system data folder, with comma-separated
// columns and any further arguments; returns the lines that hold a comma, each split
// into trimmed fields. Empty when swetest is missing or fails.
QList<QStringList> RunSwetest(double jd, const QStringList &extra);

// Writes a whole file (the folder must exist); true when every byte was written.
bool WriteFile(const QString &path, const QByteArray &data);
// A whole file, or "<unreadable>".
QByteArray ReadFile(const QString &path);

// Text as UTF-8.
inline QString U(const char *s) { return QString::fromUtf8(s); }

// The date-text setting the chart file tests write and read with: dd.MM.yyyy,
// HH:mm:ss, " BC", and a clock fixed at 15 June 2024, 10:20:30.
tDateTextEnv AAFTestEnv();

// The section names of an INI file's bytes in file order, each once, and the keys of a
// section (of all its occurrences, each once): read line by line, not by the program's
// reader.
QStringList IniSections(const QByteArray &bytes);
QStringList IniKeys(const QByteArray &bytes, const QString &section);

// A Quick*Chart line as the import turns it into a chart file, without stored positions:
// the reading's result (with its notes), or the writer's refusal. chartLines stays as it
// was when the line is refused.
tQCKResult ImportQCKLine(const QString &line, QStringList &chartLines, QString &name);

} // namespace CoreTest
