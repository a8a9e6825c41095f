#pragma once
// A caption laid out to show whole on a button of fixed size: on one line in the button's
// own font if it fits, else in a smaller font, else on two lines broken where a word or a
// name ends, never cut at the button's edge. The shortcut buttons show their captions so,
// and the shortcut editor accepts only captions that can be shown so.

#include <QFont>
#include <QSize>
#include <QString>

struct tButtonCaption
{
    QString Text;      // the caption as shown, with "\n" where it breaks; "&" doubled
    QFont Font;        // the font it is shown in
    bool Fits = false; // false: even the smallest font on two lines is too wide
};

// The smallest font a button caption is shown in.
inline constexpr double SmallestCaptionPoints = 6.0;

// The room a push button of this size gives its caption: its frame and padding off.
QSize ButtonCaptionRoom(const QSize &buttonSize);

// Lays `caption` out in `room`, starting from `font` and going down to
// SmallestCaptionPoints. A caption that does not fit even then is shown elided in the
// smallest font and one line (Fits false).
tButtonCaption FitButtonCaption(const QString &caption, const QFont &font, const QSize &room);
