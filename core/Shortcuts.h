#pragma once
// The eight shortcut records of section "Actions" of kestrom.ini: reading, writing and
// the mapping between the numbers in the file and the selector positions.
//
// A value is: caption, "-", birth number, transit number, midpoint number, kind, short
// output ("1"/"0", may be missing). A caption holding ")]" is a language key. The record
// keeps that key, so that a built-in caption follows the language and is written back
// as the key; only a caption the user edited is written as text.

#include "IniFile.h"

#include <QString>

#include <array>
#include <functional>

struct tActionRecord
{
    QString text;   // the caption shown
    QString key;    // the language key of a built-in caption, empty for the user's own
    int b = 0;      // item of the birth-planet selector
    int t = 0;      // item of the transit selector
    int m = 0;      // item of the midpoint selector
    int a = -1;     // 0 chart, 1 transit list, 2 cycle list, -1 free
    bool sb = false; // short output

    bool IsFree() const { return a < 0; }
    bool operator==(const tActionRecord &) const = default;
};

using tActionList = std::array<tActionRecord, 8>;
using tTranslator = std::function<QString(const QString &key)>;

inline const QString ActionsSection = QStringLiteral("Actions");
// The default value of key "Action" + n.
QString DefaultAction(int n);

// File number to selector item and back; -1 for a number outside the map.
int ActionMapA(int fileNumber);      // birth and midpoint fields
int ActionMapB(int fileNumber);      // transit field
int ActionMapABack(int position);
int ActionMapBBack(int position);

// One stored value. An empty value, or one that does not read (fewer than six fields, a
// field that is not a number, a number outside the maps, a kind other than -1..2), is a
// free shortcut. Every field is trimmed.
tActionRecord ParseAction(const QString &value, const tTranslator &translate);
// The stored value of a record: empty for a free one, else with no blanks.
QString FormatAction(const tActionRecord &record);

// The eight records of the file; a missing key takes its default value. The text
// values go through the UTF-8 repair of the chart files.
tActionList ReadActions(const tIniFile &ini, const tTranslator &translate);
void WriteActions(tIniFile &ini, const tActionList &actions);

// A caption as the value format can hold it: the fields are separated by commas, so a
// comma becomes a blank; surrounding blanks go. (A ")]" of the user's own, which would
// read back as a language key, is stored with an invisible word joiner inside that the
// reader removes again.)
QString CleanCaption(const QString &caption);
