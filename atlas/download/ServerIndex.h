#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The country index as the server sends it. It replaces the installed one only when it is
// UTF-8 text (a byte-order mark allowed) whose every non-empty line reads
// "|CODE|English~German<...", with a code of two or three capital letters, and when it
// names at least one country: an error page or a cut-off transfer never replaces it.
bool IsValidCountryIndex(const QByteArray &data, QString *why = nullptr);

// The codes of the well-formed lines of an index text, in file order, each once. A code
// becomes a file name and an address, so nothing but [A-Z]{2,3} is taken.
QStringList IndexCountryCodes(const QString &indexText);
