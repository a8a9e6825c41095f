#pragma once
// Qt's own texts (standard dialog buttons, file dialogs) in the program's language.

#include <QString>

// Installs Qt's translations for the language of the file suffix ("_de"), as Debian ships
// them, in place of those installed before; English and a language without them leave
// Qt's built-in English. False when the language has translations that could not be read.
bool FollowLanguageWithQt(const QString &lanSuffix);
