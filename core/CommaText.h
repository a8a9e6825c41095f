#pragma once
// Comma texts: a list of strings written on one line, the way the original
// platform's string lists read and write them. Item lists of the language
// files and the language index use this form.
//
// Split: items are separated by commas and by unquoted blanks (any character
// up to U+0020); blanks around separators are skipped. An item that starts
// with a double quote runs to the next single double quote, a doubled quote
// inside it stands for one quote, and it may hold blanks and commas.
// A comma at the very end adds an empty last item.
//
// Join: items are separated by commas; an item holding a blank (or any
// character up to U+0020), a comma or a double quote is quoted with its quotes
// doubled. A list of one empty item is written as "" so that it reads back.

#include <QString>
#include <QStringList>

QStringList CommaTextSplit(QStringView text);
QString CommaTextJoin(const QStringList &items);
