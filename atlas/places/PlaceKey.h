#pragma once
#include <QString>

// The search key of a place name: Cyrillic transliterated, cut at "(", a few letters
// expanded, upper-cased with the common accents folded, blanks and punctuation removed.
// The stored searchname of every place and the typed text go through this same function,
// so that a prefix match on the key finds the place.
QString Prepare(const QString &name);

// The Latin text of one Cyrillic character of the transliteration table, or the character
// itself when the table does not list it.
QString Transscribe(QChar c);
