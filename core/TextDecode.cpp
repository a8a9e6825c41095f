/*
 * Turns bytes of uncertain encoding into text, trying UTF-8 first and falling back only on an
 * error. DecodeTextBytes takes the whole input at once, or else splits it at line ends and hands
 * each piece to DecodeLineBytes, which chooses between Latin-1 and UTF-8 with replacement
 * characters. The helpers supply the evidence for that choice. No state is kept between calls.
 */
#include "TextDecode.h"

#include <QStringDecoder>

namespace {

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
int SequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    // C0 and C1 could only start overlong two-byte forms, so they count as no lead byte.
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Whether the bytes hold at least one complete, valid multi-byte sequence.
bool HasUtf8Sequence(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int len = SequenceLength(b);
        // A sequence running past the end is no evidence; this also keeps bytes[i + k] in range.
        if (len < 2 || i + len > n)
            continue;
        bool ok = true;
        for (int k = 1; k < len; ++k)
            ok = ok && IsContinuation(static_cast<unsigned char>(bytes[i + k]));
        if (!ok)
            continue;
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        // Overlong three- and four-byte forms, surrogates and values beyond U+10FFFF.
        if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90)
            || (b == 0xF4 && b1 > 0x8F))
            continue;
        return true;
    }
    return false;
}

// Bytes at the end that begin a sequence they are too few to finish.
qsizetype CutTail(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    // An unfinished sequence has at most three bytes. For a final E2 82, 82 is skipped as a
    // continuation, then E2 needs 3 bytes but has 2, so the cut is 2.
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if (IsContinuation(b))
            continue;
        const int len = SequenceLength(b);
        return len > back ? back : 0;
    }
    return 0;
}

} // namespace

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

void AssignAscii(QString &to, QByteArrayView ascii)
{
    to.resize(ascii.size());
    QChar *out = to.data();
    for (const char c : ascii)
        *out++ = QLatin1Char(c);
}

QString DecodeLineBytes(QByteArrayView bytes, bool dropCut, tDecodeInfo *info)
{
    tDecodeInfo local;
    tDecodeInfo &i = info ? *info : local;
    i = {};
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    // Stateless makes an unfinished sequence at the end an error at once, not something held for a
    // later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (!HasUtf8Sequence(bytes)) {
        i.EightBit = true;
        return QString::fromLatin1(bytes.data(), bytes.size());
    }
    QByteArrayView body = bytes;
    if (dropCut) {
        if (const qsizetype cut = CutTail(bytes)) {
            body = bytes.first(bytes.size() - cut);
            i.CutDropped = true;
        }
    }
    QStringDecoder again(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = again.decode(body);
    // Judged on the shortened body, so a dropped tail alone does not count as a repair.
    i.Repaired = again.hasError();
    return text;
}

QString DecodeTextBytes(QByteArrayView bytes)
{
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        // CR and LF bytes never occur inside a valid UTF-8 sequence, so splitting here cuts no
        // good character.
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        text += DecodeLineBytes(bytes.sliced(start, end - start));
        qsizetype next = end;
        // Takes the whole run of line ends, blank lines included, so start advances even when the
        // line is empty.
        while (next < n && (bytes[next] == '\n' || bytes[next] == '\r'))
            ++next;
        text += QLatin1StringView(bytes.data() + end, next - end);
        start = next;
    }
    return text;
}
