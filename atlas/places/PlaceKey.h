#pragma once
#include <QString>

// The search key of a place name: Cyrillic transliterated, cut at "(", a few letters
// expanded (ß æ œ þ ð), upper-cased with every Latin letter folded to its base letter
// (İzmir, Łódź, České Budějovice: IZMIR, LODZ, CESKEBUDEJOVICE), blanks and punctuation
// removed.
// The stored searchname of every place and the typed text go through this same function,
// so that a prefix match on the key finds the place.
QString Prepare(const QString &name);

// The Latin text of one Cyrillic character of the transliteration table, or the character
// itself when the table does not list it.
QString Transscribe(QChar c);
