/*
 * Checks a country index and lists its codes, both by the same line pattern. The check rejects the
 * whole text at the first line that does not match, while the listing skips such lines and so also
 * copes with unchecked text.
 */
#include "ServerIndex.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace {
const QRegularExpression &LinePattern()
{
    static const QRegularExpression re(QStringLiteral("^\\|([A-Z]{2,3})\\|[^|~<\\r\\n]+~[^|~<\\r\\n]+<.*$"));
    return re;
}
} // namespace

bool IsValidCountryIndex(const QByteArray &data, QString *why)
{
    // Stateless decoding counts a character cut off at the end of the data as an error instead of
    // waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (utf8.hasError()) {
        if (why)
            *why = QStringLiteral("the index is not UTF-8 text");
        return false;
    }
    int countries = 0;
    int lineNo = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (lineNo == 1 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // A newline at the end leaves an empty last piece. Blank lines still count in lineNo, so
        // the message gives the line's place in the file.
        if (line.trimmed().isEmpty())
            continue;
        if (!LinePattern().match(line).hasMatch()) {
            if (why)
                *why = QStringLiteral("line %1 of the index is not a country line").arg(lineNo);
            return false;
        }
        ++countries;
    }
    if (countries == 0 && why)
        *why = QStringLiteral("the index names no country");
    return countries > 0;
}

QStringList IndexCountryCodes(const QString &indexText)
{
    QStringList codes;
    QSet<QString> seen;
    for (QString line : indexText.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Taken off any line here, while the check accepts the mark on the first only.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QRegularExpressionMatch m = LinePattern().match(line);
        if (m.hasMatch() && !seen.contains(m.captured(1))) {
            seen.insert(m.captured(1));
            codes.append(m.captured(1));
        }
    }
    return codes;
}
