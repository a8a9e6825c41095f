#pragma once
// Decoding text files that other programs wrote: mostly UTF-8, sometimes with a line of
// an 8-bit encoding in it or a character cut in two where a fixed-width column ended.
// Each line is decided on its own, so one stray byte never turns a whole file into
// Latin-1.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How a piece of bytes was decoded.
struct tDecodeInfo
{
    bool EightBit = false;  // held no UTF-8 sequence at all: read as Latin-1
    bool Repaired = false;  // broken UTF-8 sequences became U+FFFD
    bool CutDropped = false; // a character cut short at the end was left out
};

// True when every byte is ASCII.
bool IsAscii(QByteArrayView bytes);

// Sets a text to ASCII bytes in the room the text already has, allocating only when it is
// too small or shared: a walk over many files writes each file's texts over the last's.
void AssignAscii(QString &to, QByteArrayView ascii);

// One line (no line ends inside): valid UTF-8 as it is; UTF-8 with broken sequences
// keeps its good characters and shows each broken sequence as U+FFFD; a line holding no
// multi-byte UTF-8 sequence but other high bytes is Latin-1. With dropCut, a sequence cut
// short by the end of the bytes (a fixed-width column) is left out instead.
QString DecodeLineBytes(QByteArrayView bytes, bool dropCut = false, tDecodeInfo *info = nullptr);

// A whole text without byte-order mark: valid UTF-8 in one go, otherwise line by line as
// DecodeLineBytes decides (line ends are kept as they are).
QString DecodeTextBytes(QByteArrayView bytes);
