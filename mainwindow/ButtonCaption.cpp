#include "ButtonCaption.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

QString EscapeMnemonic(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The best place to break a caption into two lines: after a blank, "/" or "-" (the blank
// itself is dropped), the one that gives the narrowest wider line; -1 when there is none.
// Returns the two lines.
bool BreakInTwo(const QString &caption, const QFontMetricsF &fm, QString &first, QString &second)
{
    double best = -1;
    for (qsizetype i = 1; i + 1 < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c != u' ' && c != u'/' && c != u'-')
            continue;
        const QString a = (c == u' ' ? caption.left(i) : caption.left(i + 1)).trimmed();
        const QString b = caption.mid(i + 1).trimmed();
        if (a.isEmpty() || b.isEmpty())
            continue;
        const double wider = std::max(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
        if (best < 0 || wider < best) {
            best = wider;
            first = a;
            second = b;
        }
    }
    return best >= 0;
}

} // namespace

QSize ButtonCaptionRoom(const QSize &buttonSize)
{
    // Frame and the text's distance from it on either side; upwards and downwards the
    // frame alone (two small lines just fit a button of one line's height).
    return QSize(std::max(0, buttonSize.width() - 10), std::max(0, buttonSize.height() - 2));
}

tButtonCaption FitButtonCaption(const QString &caption, const QFont &font, const QSize &room)
{
    tButtonCaption out;
    out.Font = font;
    const double start = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    for (double points = start; points >= SmallestCaptionPoints - 1e-9; points -= 0.5) {
        QFont f = font;
        f.setPointSizeF(points);
        const QFontMetricsF fm(f);
        if (fm.horizontalAdvance(caption) <= room.width() && fm.height() <= room.height()) {
            out.Text = EscapeMnemonic(caption);
            out.Font = f;
            out.Fits = true;
            return out;
        }
        QString first, second;
        if (2 * fm.lineSpacing() - fm.leading() <= room.height() && BreakInTwo(caption, fm, first, second)
            && fm.horizontalAdvance(first) <= room.width() && fm.horizontalAdvance(second) <= room.width()) {
            out.Text = EscapeMnemonic(first) + u'\n' + EscapeMnemonic(second);
            out.Font = f;
            out.Fits = true;
            return out;
        }
    }
    QFont smallest = font;
    smallest.setPointSizeF(SmallestCaptionPoints);
    out.Font = smallest;
    out.Text = EscapeMnemonic(QFontMetricsF(smallest).elidedText(caption, Qt::ElideRight, room.width()));
    return out;
}
