#include "FormatSettings.h"

#include <QReadWriteLock>
#include <QRegularExpression>

QList<tFormatToken> SplitFormat(const QString &format)
{
    QList<tFormatToken> tokens;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            if (i + 1 < n && format.at(i + 1) == u'\'') { // '' outside quotes is one quote
                tokens.append({QChar(), 0, QStringLiteral("'"), false});
                i += 2;
                continue;
            }
            QString text;
            ++i;
            while (i < n) {
                if (format.at(i) == u'\'') {
                    if (i + 1 < n && format.at(i + 1) == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i; // closing quote
                    break;
                }
                text += format.at(i++);
            }
            tokens.append({QChar(), 0, text, true});
            continue;
        }
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            qsizetype j = i;
            while (j < n && format.at(j) == c)
                ++j;
            tokens.append({c, int(j - i), QString(), false});
            i = j;
            continue;
        }
        tokens.append({QChar(), 0, QString(c), false});
        ++i;
    }
    return tokens;
}

QString JoinFormat(const QList<tFormatToken> &tokens)
{
    QString out;
    for (const tFormatToken &t : tokens) {
        if (t.IsField()) {
            out += QString(t.Count, t.Letter);
        } else if (t.Quoted) {
            QString text = t.Text;
            text.replace(u'\'', QStringLiteral("''"));
            out += u'\'' + text + u'\'';
        } else if (t.Text == u"'") {
            out += QStringLiteral("''");
        } else {
            out += t.Text;
        }
    }
    return out;
}

namespace {

bool isBlankLiteral(const tFormatToken &t)
{
    return !t.IsField() && !t.Quoted && !t.Text.isEmpty() && t.Text.trimmed().isEmpty();
}

bool hasLetter(const QString &s)
{
    for (const QChar c : s)
        if (c.isLetter() || c.isMark())
            return true;
    return false;
}

// Removes blanks, and commas that no longer separate anything, at both ends.
QString trimFormat(QString s)
{
    for (;;) {
        const QString before = s;
        s = s.trimmed();
        while (s.endsWith(u','))
            s.chop(1);
        while (s.startsWith(u','))
            s.remove(0, 1);
        if (s == before)
            return s;
    }
}

// One day, one month and one year field, with something between each two, so
// that the written numbers can be told apart when read back.
bool isUsableDateFormat(const QString &format)
{
    int days = 0, months = 0, years = 0;
    bool lastWasField = false;
    for (const tFormatToken &t : SplitFormat(format)) {
        if (!t.IsField()) {
            if (hasLetter(t.Text))
                return false;
            lastWasField = false;
            continue;
        }
        if (lastWasField)
            return false;
        lastWasField = true;
        if (t.Letter == u'd' && t.Count <= 2)
            ++days;
        else if (t.Letter == u'M' && t.Count <= 2)
            ++months;
        else if (t.Letter == u'y' && t.Count == 4)
            ++years;
        else
            return false;
    }
    return days == 1 && months == 1 && years == 1;
}

} // namespace

QString tFormatSettings::NormalizeShortDateFormat(const QString &format)
{
    const QList<tFormatToken> tokens = SplitFormat(format);
    QList<tFormatToken> out;
    auto dropWithLeadingBlanks = [&out] {
        while (!out.isEmpty() && isBlankLiteral(out.last()))
            out.removeLast();
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const tFormatToken &t = tokens.at(i);
        if (t.IsField()) {
            if (t.Letter == u'y') {
                out.append({u'y', 4, QString(), false}); // always four-digit years
            } else if (t.Letter == u'M') {
                out.append({u'M', t.Count >= 3 ? 2 : t.Count, QString(), false}); // numeric month
            } else if (t.Letter == u'd') {
                if (t.Count >= 3) {
                    // A weekday name: drop it with the comma that follows it.
                    if (i + 1 < tokens.size() && !tokens.at(i + 1).IsField() && !tokens.at(i + 1).Quoted
                        && tokens.at(i + 1).Text == u",")
                        ++i;
                } else {
                    out.append(t);
                }
            } else {
                dropWithLeadingBlanks(); // no other fields belong in a numeric date
            }
        } else if (t.Quoted || hasLetter(t.Text)) {
            dropWithLeadingBlanks(); // literal words ("г.") would not read back
        } else {
            out.append(t);
        }
    }
    // Numbers apart only by blanks ("d MM yyyy", where the month was a name) read as one
    // number in lists: such a gap becomes a dot.
    QList<tFormatToken> separated;
    for (qsizetype i = 0; i < out.size(); ++i) {
        separated.append(out.at(i));
        if (!out.at(i).IsField())
            continue;
        qsizetype j = i + 1;
        while (j < out.size() && isBlankLiteral(out.at(j)))
            ++j;
        if (j > i + 1 && j < out.size() && out.at(j).IsField()) {
            separated.append({QChar(), 0, QStringLiteral("."), false});
            i = j - 1;
        }
    }
    const QString result = trimFormat(JoinFormat(separated));
    return isUsableDateFormat(result) ? result : QStringLiteral("dd.MM.yyyy");
}

QString tFormatSettings::NormalizeLongTimeFormat(const QString &format)
{
    QList<tFormatToken> tokens = SplitFormat(format);
    bool hasHour = false, hasMinute = false;
    tokens.removeIf([](const tFormatToken &t) { return t.IsField() && t.Letter == u't'; });
    for (const tFormatToken &t : tokens) {
        if (t.IsField() && (t.Letter == u'h' || t.Letter == u'H'))
            hasHour = true;
        if (t.IsField() && t.Letter == u'm')
            hasMinute = true;
    }
    if (!hasHour || !hasMinute)
        return QStringLiteral("HH:mm:ss");
    QString s = JoinFormat(tokens);
    static const QRegularExpression emptyBrackets(QStringLiteral("\\(\\s*\\)|\\[\\s*\\]"));
    s.remove(emptyBrackets);
    return trimFormat(s);
}

tFormatSettings tFormatSettings::FromLocale(const QLocale &locale)
{
    tFormatSettings fs;
    fs.ShortDateFormat = NormalizeShortDateFormat(locale.dateFormat(QLocale::ShortFormat));
    fs.LongTimeFormat = NormalizeLongTimeFormat(locale.timeFormat(QLocale::LongFormat));
    fs.TimeAMString = locale.amText();
    fs.TimePMString = locale.pmText();
    fs.ShortDayNames.clear();
    for (int day = 1; day <= 7; ++day)
        fs.ShortDayNames.append(locale.dayName(day, QLocale::ShortFormat));
    return fs;
}

namespace {
struct CurrentSettings
{
    QReadWriteLock lock;
    tFormatSettings fs = tFormatSettings::FromLocale(QLocale::system());
};

CurrentSettings &current()
{
    static CurrentSettings settings;
    return settings;
}
} // namespace

tFormatSettings CurrentFS()
{
    CurrentSettings &c = current();
    QReadLocker locker(&c.lock);
    return c.fs;
}

void SetCurrentFS(const tFormatSettings &fs)
{
    CurrentSettings &c = current();
    QWriteLocker locker(&c.lock);
    c.fs = fs;
}
