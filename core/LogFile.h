#pragma once
// The program's log file: kestrom.log in the user's settings folder, which a user can attach
// to a report. A Qt message handler appends every message that passes its category's
// filter (warnings and above by default, see Log.h) as one line: UTC time, level, category
// and text. Each message also goes on to the handler that was there before (the terminal).
//
// The file is bounded: a line that would take it past its size moves it to kestrom.log.1
// (replacing the older one) and starts it anew, so the two together stay under twice the
// size. The home folder is written as "~" in every line.
//
// Installing costs nothing at start: the folder is asked for, and the file opened, when
// the first message is written.

#include <QString>

#include <functional>

inline constexpr qint64 DefaultLogFileBytes = 512 * 1024;

// Installs the handler. folder gives the log file's folder when the first message comes;
// "" keeps the messages on the terminal only. Installing again replaces the earlier one.
void InstallLogFile(std::function<QString()> folder, qint64 maxBytes = DefaultLogFileBytes);

// The user's settings folder as dirs.ini names it (read without touching anything else),
// "" when the program's folders cannot be found. Needs a QCoreApplication.
QString SettingsFolderForLog();

// The file name of the log in its folder, and of the older part.
inline constexpr char LogFileName[] = "kestrom.log";
inline constexpr char OldLogFileName[] = "kestrom.log.1";
