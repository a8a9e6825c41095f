#pragma once
// A quick upper bound of the width a text takes in a font: the sum of its characters'
// own advances, each measured once. Shaping and kerning only ever pull letters together
// in the fonts the lists use, so a column or item this wide shows the whole text; it
// costs a table look-up per character where measuring each text would cost microseconds,
// which matters for lists of a million names.

#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>
#include <cmath>

class tTextWidthBound
{
public:
    explicit tTextWidthBound(const QFont &font) : FMetrics(font) { FLatin.fill(-1); }

    // Advances are summed unrounded: rounding each would lose up to half a pixel a letter.
    int operator()(QStringView text)
    {
        qreal width = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < FLatin.size()) {
                qreal &w = FLatin[c];
                if (w < 0)
                    w = FMetrics.horizontalAdvance(QChar(c));
                width += w;
                continue;
            }
            // A surrogate pair is measured as the one character it is.
            const qsizetype n = QChar::isHighSurrogate(c) && i + 1 < text.size() ? 2 : 1;
            const QString piece = text.mid(i, n).toString();
            auto it = FOther.constFind(piece);
            if (it == FOther.cend())
                it = FOther.insert(piece, FMetrics.horizontalAdvance(piece));
            width += *it;
            i += n - 1;
        }
        return int(std::ceil(width)) + 1;
    }

private:
    QFontMetricsF FMetrics;
    std::array<qreal, 0x300> FLatin; // Latin letters with their accents: most names
    QHash<QString, qreal> FOther;
};
