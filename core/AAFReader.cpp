// Chart-file reader.
//
// The lines are joined into one text the way the file format has always been
// read: lines separated by ",", a line holding a blank, a control character, a
// comma or "{" wrapped in "{" at both ends. Fields are then read one after the
// other with a set of stop characters, so a record may run over several lines
// and lines and commas separate fields alike. Empty fields are skipped (the
// writer writes "*" for an empty field), "#:" comments are passed over.
//
// A "{" inside a line is held as U+FFFF in the joined text and given back as
// "{" in every field, so it never ends a field or a line.

#include "AAF.h"
#include "AAFLineOwner.h"

#include "DegreeTexts.h"
#include "LangData.h"
#include "Log.h"
#include "TextLines.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr char16_t kBraceHolder = 0xFFFF;

// Stop characters.
enum : unsigned { sComma = 1, sDot = 2, sColon = 4, sBrace = 8, sH = 16 };
constexpr unsigned sStandard = sComma | sDot | sColon | sBrace;
constexpr unsigned sName = sComma;
// Texts that may hold "." or ":" (country, zone name): up to the next field.
constexpr unsigned sText = sComma | sBrace;
constexpr unsigned sTime = sComma | sDot | sColon | sH | sBrace;

bool IsStop(QChar c, unsigned stops)
{
    switch (c.unicode()) {
    case u',': return stops & sComma;
    case u'.': return stops & sDot;
    case u':': return stops & sColon;
    case u'{': return stops & sBrace;
    case u'h': return stops & sH;
    default: return false;
    }
}

// What the join must do with a line: wrap it in "{" (a blank, a control character, a
// comma or a "{" in it) and hold its "{" (or a U+FFFF already in it).
struct tLineMarks
{
    bool Quoted = false;
    bool Braces = false;
};

tLineMarks MarksOf(QStringView line)
{
    tLineMarks m;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == u',')
            m.Quoted = true;
        else if (u == u'{' || u == kBraceHolder)
            m.Quoted = m.Braces = true;
    }
    return m;
}

// The lines a chart is read from: a list, or a whole text split while it is walked (a file
// of millions of lines then needs no list of them).
class tLineSource
{
public:
    explicit tLineSource(const QList<QStringView> &lines) : FList(&lines) {}
    explicit tLineSource(QStringView text) : FText(text) {}

    // Calls f(line) with each line until f returns false.
    template <typename F>
    void ForEach(F &&f) const
    {
        if (!FList) {
            ForEachLine(FText, f);
            return;
        }
        for (const QStringView line : *FList)
            if (!f(line))
                return;
    }

    QList<QStringView> ToList() const { return FList ? *FList : LineViews(FText); }

private:
    const QList<QStringView> *FList = nullptr;
    QStringView FText;
};

class tScanner
{
public:
    explicit tScanner(const tLineSource &lines)
    {
        qsizetype total = 0, count = 0;
        lines.ForEach([&](QStringView line) {
            total += line.size() + 3;
            ++count;
            return true;
        });
        // Positions are kept in 32 bits: a list of millions of lines costs half the memory.
        // No file comes near the limit (AAFMaxFileSize), a text beyond it is not read.
        if (total > qsizetype(std::numeric_limits<quint32>::max())) {
            TooLong = End = true;
            return;
        }
        T.resize(total);
        Sep.reserve(size_t(count));
        Quoted.reserve(size_t(count));
        // Written in place, line by line: no string per line.
        QChar *const out = T.data();
        qsizetype n = 0;
        lines.ForEach([&](QStringView line) {
            if (!Sep.empty())
                out[n++] = u',';
            const tLineMarks marks = MarksOf(line);
            if (marks.Quoted)
                out[n++] = u'{';
            if (marks.Braces) {
                for (const QChar c : line)
                    out[n++] = c == QChar(kBraceHolder) ? QChar(0xFFFD) : c == u'{' ? QChar(kBraceHolder) : c;
            } else {
                std::copy(line.begin(), line.end(), out + n);
                n += line.size();
            }
            if (marks.Quoted)
                out[n++] = u'{';
            Sep.push_back(quint32(n));
            Quoted.push_back(marks.Quoted);
            return true;
        });
        T.truncate(n);
        N = T.size();
        D = T.constData();
    }

    bool End = false;
    bool Closed = false;
    bool TooLong = false; // the joined text would pass 2^32 characters: nothing is read

    // One field (ParseAAF): the trimmed text up to the next stop character. Empty
    // fields are skipped; an empty result means the text is used up.
    QString Field(unsigned stops) { return Mapped(FieldView(stops)); }

    // The same as a view into the joined text (valid while the scanner lives), for
    // fields that are only compared: no allocation per field.
    QStringView FieldView(unsigned stops)
    {
        if (End) {
            Closed = true;
            return QStringView();
        }
        for (;;) {
            qsizetype start = Pos;
            for (;;) {
                while (Pos < N && D[Pos] == u'#') {
                    ++Pos;
                    if (Pos < N && D[Pos] == u':') {
                        Pos = CommentEnd(Pos);
                        start = Pos;
                    }
                }
                ++Pos;
                if (Pos >= N) {
                    Pos = N;
                    End = true;
                    break;
                }
                if (IsStop(D[Pos], stops))
                    break;
            }
            const QStringView field = View(start + 1, Pos).trimmed();
            Closed = End || D[Pos] == u',' || D[Pos] == u'{';
            if (!field.isEmpty() || End)
                return field;
        }
    }

    // The rest of the current line after the read position, trimmed, a trailing
    // comma removed (the texts of "#VIA:", "#SRC:" and "#CWORD:").
    QString RestOfLine()
    {
        if (End) {
            Closed = true;
            return QString();
        }
        const qsizetype start = Pos;
        const qsizetype end = ContentEnd(LineOf(Pos));
        Pos = std::max(end, Pos);
        QString field = Text(start + 1, Pos).trimmed();
        if (field.endsWith(u','))
            field.chop(1);
        if (Pos >= N) {
            Pos = N;
            End = true;
        }
        Closed = true;
        return field;
    }

    // Moves to the end of the current line: the remaining fields of a record are
    // passed over without reading into the next record.
    void SkipRestOfLine()
    {
        if (End)
            return;
        Pos = std::max(ContentEnd(LineOf(Pos)), Pos);
        if (Pos >= N) {
            Pos = N;
            End = true;
        }
    }

    // The comment (ParseCOM): the rest of the "#COM:" line and every following line
    // up to the next line that begins with "#"; a "#" inside a line ends it there. Each
    // line goes to piece(view) as a view into the joined text, its "{" still held
    // (Mapped gives them back).
    template <typename F>
    void Comment(F &&piece)
    {
        if (End)
            return;
        for (;;) {
            if (Pos >= N) {
                End = true;
                break;
            }
            QChar closing;
            if (D[Pos] == u'{' || D[Pos] == u',') {
                closing = D[Pos];
            } else {
                // The nearer of "{" and "," before the position; none counts as ",". The
                // search stops at the line's own separator, so many "#COM:" records
                // cost no more than their lines.
                qsizetype b = Pos - 1;
                while (b >= 0 && D[b] != u'{' && D[b] != u',')
                    --b;
                closing = b >= 0 && D[b] == u'{' ? QChar(u'{') : QChar(u',');
            }
            qsizetype p = Pos + 1;
            while (p < N && D[p] != closing && D[p] != u'#')
                ++p;
            piece(View(Pos + 1, p));
            Pos = p;
            if (Pos >= N) {
                Pos = N;
                End = true;
                break;
            }
            if (D[Pos] == u'{') {
                while (Pos < N && D[Pos] != u',' && D[Pos] != u'#')
                    ++Pos;
            }
            if (Pos < N && D[Pos] == u',' && Pos + 1 < N && D[Pos + 1] == u'{')
                ++Pos;
            if (Pos >= N) {
                Pos = N;
                End = true;
                break;
            }
            if (D[Pos] == u'#' || (Pos + 1 < N && D[Pos + 1] == u'#'))
                break;
        }
        Closed = true;
    }

    // Characters left after the read position.
    qsizetype Remaining() const { return N - Pos; }

    // A text of the joined lines with their "{" given back.
    static QString Mapped(QStringView view)
    {
        QString s = view.toString();
        if (view.contains(QChar(kBraceHolder)))
            s.replace(QChar(kBraceHolder), u'{');
        return s;
    }

private:
    QString T;
    const QChar *D = nullptr;
    qsizetype N = 0;
    qsizetype Pos = 0;
    std::vector<quint32> Sep; // per line: the index just past its text (its separator)
    std::vector<bool> Quoted;

    QStringView View(qsizetype from, qsizetype to) const
    {
        if (from >= to || from >= N)
            return QStringView();
        return QStringView(D + from, std::min(to, N) - from);
    }

    // Characters from..to-1, with the "{" of the lines given back.
    QString Text(qsizetype from, qsizetype to) const { return Mapped(View(from, to)); }

    // The line a position belongs to; a separator belongs to the line before it.
    size_t LineOf(qsizetype pos) const
    {
        const auto it = std::lower_bound(Sep.begin(), Sep.end(), pos);
        if (it == Sep.end())
            return Sep.empty() ? 0 : Sep.size() - 1;
        return size_t(it - Sep.begin());
    }

    // Index just past the text of a line (its closing "{" for a quoted line).
    qsizetype ContentEnd(size_t line) const
    {
        if (line >= Sep.size())
            return N;
        return Quoted[line] ? qsizetype(Sep[line]) - 1 : qsizetype(Sep[line]);
    }

    // A "#:" comment runs to the next "#" after the end of its own line (or to the
    // end of the text); a "#" inside the comment line does not end it.
    qsizetype CommentEnd(qsizetype colon) const
    {
        const qsizetype lineEnd = ContentEnd(LineOf(colon));
        const qsizetype next = T.indexOf(u'#', std::max(lineEnd, colon));
        return next < 0 ? N : next;
    }
};

// ---------------------------------------------------------------- conversions

// Unsigned decimal of at most nine digits; nothing else is a number here.
bool ToUInt(const QString &text, int &value)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    int v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    value = v;
    return true;
}

bool ToInt(const QString &text, int &value)
{
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        int v = 0;
        if (!ToUInt(text.mid(1), v))
            return false;
        value = text.startsWith(u'-') ? -v : v;
        return true;
    }
    return ToUInt(text, value);
}

bool InJulianPeriod(int year, int month, int day)
{
    return year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)));
}

int SourceRating(const QString &text)
{
    const QString code = text.section(u',', 0, 0).trimmed().toUpper();
    static const char *const codes[10] = {"1*", "1F", "1", "2M", "2F", "2P", "2B", "2R", "3", "4"};
    for (int i = 0; i < 10; ++i)
        if (code == QLatin1String(codes[i]))
            return i + 1;
    return 0;
}

int KindIndex(const QString &code)
{
    const QString k = code.toLower();
    if (k == u"m")
        return akMale;
    if (k == u"f")
        return akFemale;
    if (k == u"o" || k == u"l")
        return akOther;
    if (k == u"ko")
        return akComposite;
    return akEvent;
}

bool IsChartTag(QStringView field)
{
    return field == u"#A93" || field == u"A93" || field == u"#SUB1_EV" || field == u"SUB1_EV";
}

// Event name from the first line of its block: the text between the first ":"
// and the second ",", without a first-name field "*".
QString EventName(QStringView line)
{
    const qsizetype colon = line.indexOf(u':');
    qsizetype comma = line.indexOf(u',');
    if (comma >= 0)
        comma = line.indexOf(u',', comma + 1);
    const qsizetype from = colon + 1;
    const qsizetype to = comma < 0 ? line.size() : comma;
    QString name = to > from ? UTF8extract(line.mid(from, to - from).toString()) : QString();
    if (name.endsWith(u'*')) {
        const QString rest = name.chopped(1).trimmed();
        if (rest.endsWith(u','))
            name = rest.chopped(1).trimmed();
        else if (rest.isEmpty())
            name.clear();
    }
    // The name field "*" of an empty person text.
    return name == u"*" ? QString() : name;
}

// The stored positions of the first chart: the fields of its own "#LPOS:" and "#HPOS:"
// records with their bare continuation lines.
void ReadStoredPositions(const tLineSource &lines, QStringList &positions, QStringList &houses)
{
    positions.clear();
    houses.clear();
    QStringList *target = nullptr;
    tAAFLineOwnerScan owner;
    lines.ForEach([&](QStringView line) {
        const tAAFLineOwner o = owner.Next(line);
        if (o == tAAFLineOwner::NextChart)
            return false;
        if (o == tAAFLineOwner::Event)
            return true;
        QStringView rest;
        if (line.startsWith(u'#')) {
            if (line.startsWith(u"#LPOS:")) {
                target = &positions;
            } else if (line.startsWith(u"#HPOS:")) {
                target = &houses;
            } else {
                target = nullptr;
                return true;
            }
            rest = line.mid(6);
        } else if (target) {
            rest = line;
        } else {
            return true;
        }
        for (const QStringView f : rest.split(u',')) {
            const QStringView t = f.trimmed();
            if (!t.isEmpty())
                target->append(t.toString());
        }
        return true;
    });
}

// The reading of one chart, step by step.
class tReader
{
public:
    tReader(tAAFChart &chart, const tDateTextEnv &env, tAAFReadResult &result, qsizetype commentLines)
        : C(chart), Env(env), R(result), CommentBound(commentLines < 0 ? -1 : std::max<qsizetype>(commentLines, 1))
    {
    }

    void Run(const tLineSource &linesIn);

private:
    tAAFChart &C;
    const tDateTextEnv &Env;
    tAAFReadResult &R;
    tAAFRecord Record = tAAFRecord::Chart;
    int RelocNo = -1;

    // Comment lines: all of them in C.Comment, or with a bound the first ones there and,
    // once there are more, every one in Whole (joined by "\n"), which lines past the bound
    // reach as views only.
    const qsizetype CommentBound;
    qsizetype CommentRoom = 0; // characters of the file left when a comment record begins
    QString Whole;

    void AddCommentLine(QStringView line)
    {
        if (CommentBound < 0 || C.Comment.size() < CommentBound) {
            C.Comment.append(line.toString());
            return;
        }
        // The bound is at least one line: Whole, once begun, holds a line break.
        if (Whole.isEmpty()) {
            Whole = C.Comment.join(u'\n');
            Whole.reserve(Whole.size() + CommentRoom + 1);
        }
        Whole += u'\n';
        Whole += line;
    }

    // A comment line as the scanner gives it: its "{" held and not yet repaired.
    void AddCommentPiece(QStringView raw)
    {
        // Plain ASCII needs neither (the held "{" is not ASCII).
        const bool plain = std::all_of(raw.begin(), raw.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (plain)
            AddCommentLine(raw);
        else
            AddCommentLine(UTF8extract(tScanner::Mapped(raw)));
    }

    bool Fail(tAAFReadStatus status, tAAFField field = tAAFField::None, const QString &text = QString())
    {
        R.Status = status;
        R.MessageKey = QStringLiteral("Err05");
        R.Record = Record;
        R.Field = field;
        R.Index = RelocNo;
        R.Text = text.left(80);
        // Which record and field, never their text: it may be a name or a place.
        qCWarning(lcCore) << "chart refused: status" << int(status) << "record" << int(Record) << "field" << int(field);
        return false;
    }

    bool Coordinate(tScanner &s, bool isLongitude, QString &display);
    bool Zone(tScanner &s, int &zone);
    // Texts and marks the file holds but the writer could not write back, changed so that
    // saving keeps the chart as read; each change is told in the messages.
    void MendForSaving();
    bool Relocation(tScanner &s);

    // The stages of Run. The Read ones are false (with the failure set) where the chart
    // cannot be read on.
    // Moves the event blocks into C.Events; true when there were any, the other lines
    // then in kept.
    bool TakeEvents(const tLineSource &linesIn, QList<QStringView> &kept);
    void ReadPerson(tScanner &s);
    bool ReadDate(tScanner &s);
    bool ReadTime(tScanner &s);
    // Place, country and the place record: coordinates, zone and daylight saving.
    bool ReadPlace(tScanner &s);
    // Zone name, category, comment, via, source and relocation records.
    bool ReadFurtherRecords(tScanner &s);
};

bool tReader::Coordinate(tScanner &s, bool isLongitude, QString &display)
{
    const tAAFField field = isLongitude ? tAAFField::Longitude : tAAFField::Latitude;
    QString f = s.Field(sStandard);
    const QString original = f;
    if (f == u"*") {
        f = isLongitude ? QStringLiteral("0e00") : QStringLiteral("0n00");
        R.Messages.append(GetTrans(QStringLiteral("Err04")) + u' ' + GetTrans(QStringLiteral("Err04a")));
    }
    const qsizetype h = f.indexOf(u'h', 0, Qt::CaseInsensitive);
    if (h >= 0)
        f.remove(h, 1);
    const QChar first = isLongitude ? u'e' : u'n';
    const QChar second = isLongitude ? u'w' : u's';
    tDirCode dir = isLongitude ? DirEast : DirNorth;
    qsizetype at = f.indexOf(first, 0, Qt::CaseInsensitive);
    if (at < 0) {
        at = f.indexOf(second, 0, Qt::CaseInsensitive);
        dir = isLongitude ? DirWest : DirSouth;
    }
    if (at < 0)
        return Fail(tAAFReadStatus::BadField, field, original);
    int deg = 0, min = 0, sec = 0;
    if (!ToUInt(f.left(at), deg) || !ToUInt(f.mid(at + 1), min))
        return Fail(tAAFReadStatus::BadField, field, original);
    if (!s.Closed) {
        const QString secText = s.Field(sStandard);
        if (!ToUInt(secText, sec))
            return Fail(tAAFReadStatus::BadField, field, original + u':' + secText);
    }
    const bool inRange = min < 60 && sec < 60
                         && (isLongitude ? deg <= 180 : (deg < 90 || (deg == 90 && min == 0 && sec == 0)));
    if (!inRange)
        return Fail(tAAFReadStatus::BadField, field, original);
    display = StringFromDeg(deg, min, sec, dir);
    return true;
}

// The zone field: the standard offset in minutes (at most 18 hours either way);
// 9900 for local mean time. Written as hours, a letter and minutes ("1e00", "5w30",
// "1hE00"), by other programs also as hours and minutes with the letter behind them
// ("5:30E", "3:30W") or with seconds ("0e21:48"); seconds round to the nearest minute.
// Hours without a letter count as east. A zone that cannot be read completely is a
// read error: a half-read zone would put the chart off by hours.
bool tReader::Zone(tScanner &s, int &zone)
{
    QString f = s.Field(sStandard);
    QString original = f;
    // A ":" or "." inside the zone ends the standard field: the rest belongs to it.
    for (int parts = 1; !s.Closed && !s.End && parts < 3; ++parts) {
        const QString more = s.Field(sStandard);
        f += u':' + more;
        original += u':' + more;
    }
    if (!s.Closed && !s.End)
        return Fail(tAAFReadStatus::BadField, tAAFField::Zone, original);
    if (f == u"*") {
        zone = LMTZone;
        return true;
    }
    if (f.compare(u"0h", Qt::CaseInsensitive) == 0)
        f = QStringLiteral("0e");
    qsizetype h = f.indexOf(u'h');
    if (h >= 0)
        f.remove(h, 1);
    h = f.indexOf(u'h', 0, Qt::CaseInsensitive);
    if (h >= 0)
        f.remove(h, 1);

    // Letter between hours and minutes, or behind the last number, or none.
    static const QRegularExpression letterBetween(
        QStringLiteral("^(\\d+)([ew])(?:(\\d+)(?::(\\d+))?)?m?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression letterBehind(
        QStringLiteral("^(\\d+)(?::(\\d+)(?::(\\d+))?)?([ew]?)$"), QRegularExpression::CaseInsensitiveOption);
    QString hoursText, minutesText, secondsText, letter;
    if (const QRegularExpressionMatch m = letterBetween.match(f); m.hasMatch()) {
        hoursText = m.captured(1);
        letter = m.captured(2);
        minutesText = m.captured(3);
        secondsText = m.captured(4);
    } else if (const QRegularExpressionMatch m2 = letterBehind.match(f); m2.hasMatch()) {
        hoursText = m2.captured(1);
        minutesText = m2.captured(2);
        secondsText = m2.captured(3);
        letter = m2.captured(4);
    } else {
        return Fail(tAAFReadStatus::BadField, tAAFField::Zone, original);
    }
    int hours = 0, minutes = 0, seconds = 0;
    if (!ToUInt(hoursText, hours) || (!minutesText.isEmpty() && !ToUInt(minutesText, minutes))
        || (!secondsText.isEmpty() && !ToUInt(secondsText, seconds)) || minutes >= 60 || seconds >= 60)
        return Fail(tAAFReadStatus::BadField, tAAFField::Zone, original);
    if (hours > 18)
        return Fail(tAAFReadStatus::BadField, tAAFField::Zone, original);
    const int total = hours * 60 + minutes + (seconds >= 30 ? 1 : 0);
    if (total > 18 * 60)
        return Fail(tAAFReadStatus::BadField, tAAFField::Zone, original);
    zone = letter.compare(u"w", Qt::CaseInsensitive) == 0 ? -total : total;
    return true;
}

bool tReader::Relocation(tScanner &s)
{
    Record = tAAFRecord::Relocation;
    ++RelocNo;
    for (int i = 0; i < 5; ++i)
        s.FieldView(sName);
    tAAFRelocation reloc;
    const QString place = s.Field(sName);
    const QString country = s.Field(sText);
    reloc.Place = place == u"*" ? QString() : UTF8extract(place);
    reloc.Country = country == u"*" ? QString() : UTF8extract(country);
    const QString tag = s.Field(sStandard);
    if (!tag.contains(u"B93"))
        return Fail(tAAFReadStatus::NotAChart, tAAFField::Tag, tag);
    s.FieldView(sStandard);
    if (!s.Closed)
        s.FieldView(sStandard);
    if (!Coordinate(s, false, reloc.Lat) || !Coordinate(s, true, reloc.Lon))
        return false;
    // The relocation's zone fields ("^,^") carry nothing.
    s.SkipRestOfLine();
    C.Relocations.append(reloc);
    Record = tAAFRecord::None;
    return true;
}

bool tReader::TakeEvents(const tLineSource &linesIn, QList<QStringView> &kept)
{
    ClearEvent(C);
    // Most charts have no events: their lines are used as they are.
    qsizetype firstEvent = -1;
    qsizetype index = 0;
    tAAFLineOwnerScan owner;
    linesIn.ForEach([&](QStringView line) {
        const tAAFLineOwner o = owner.Next(line);
        if (o == tAAFLineOwner::Event)
            firstEvent = index;
        ++index;
        return o == tAAFLineOwner::Chart;
    });
    if (firstEvent < 0)
        return false;
    // The lines without the event blocks.
    const QList<QStringView> all = linesIn.ToList();
    kept.reserve(firstEvent);
    qsizetype i = 0;
    for (const tAAFLineRange &block : AAFEventBlocks(all)) {
        for (; i < block.First; ++i)
            kept.append(all.at(i));
        tAAFEvent ev;
        ev.Lines.reserve(block.End - block.First);
        for (qsizetype k = block.First; k < block.End; ++k)
            ev.Lines.append(all.at(k).toString());
        ev.Name = EventName(all.at(block.First));
        C.Events.append(std::move(ev));
        i = block.End;
    }
    for (; i < all.size(); ++i)
        kept.append(all.at(i));
    std::stable_sort(C.Events.begin(), C.Events.end(), [](const tAAFEvent &a, const tAAFEvent &b) {
        return AAFCompareNames(a.Name, b.Name) < 0;
    });
    return true;
}

void tReader::ReadPerson(tScanner &s)
{
    const QString name = s.Field(sName);
    C.Person = name == u"*" ? QString() : UTF8extract(name);
    const QString firstName = s.Field(sName);
    if (firstName != u"*" && !firstName.isEmpty())
        C.Person += QStringLiteral(", ") + UTF8extract(firstName);

    R.CompositeLockReleased = C.Kind == akComposite;
    C.Kind = KindIndex(s.Field(sStandard));
}

bool tReader::ReadDate(tScanner &s)
{
    const QString dayText = s.Field(sStandard);
    const QString monthText = s.Field(sStandard);
    QString yearText = s.Field(sStandard);
    bool greg = false, jul = false;
    for (int i = 0; i < 2 && !yearText.isEmpty(); ++i) {
        const QChar c = yearText.back().toLower();
        if (c == u'g' && !greg)
            greg = true;
        else if (c == u'j' && !jul)
            jul = true;
        else
            break;
        yearText.chop(1);
    }
    int day = 0, month = 0, year = 0;
    if (!ToUInt(dayText, day))
        return Fail(tAAFReadStatus::BadField, tAAFField::Day, dayText);
    if (!ToUInt(monthText, month) || month < 1 || month > 12)
        return Fail(tAAFReadStatus::BadField, tAAFField::Month, monthText);
    if (!ToInt(yearText, year))
        return Fail(tAAFReadStatus::BadField, tAAFField::Year, yearText);
    if (!greg && !jul && InJulianPeriod(year, month, day))
        jul = true;
    const QString date = StringFromDate(year, month, day, {.Gregorian = greg, .Julian = jul}, Env);
    if (date.isEmpty())
        return Fail(tAAFReadStatus::BadField, tAAFField::Date, dayText + u'.' + monthText + u'.' + yearText);
    C.Date = date;
    return true;
}

bool tReader::ReadTime(tScanner &s)
{
    const QString hourText = s.Field(sTime);
    if (hourText == u"*") {
        C.Time.clear();
        return true;
    }
    int hour = 0, minute = 0, second = 0;
    if (!ToUInt(hourText, hour) || hour > 23)
        return Fail(tAAFReadStatus::BadField, tAAFField::Hour, hourText);
    // An hour closed by the field separator is a time without minutes.
    if (!s.Closed) {
        const QString minuteText = s.Field(sStandard);
        if (!ToUInt(minuteText, minute) || minute > 59)
            return Fail(tAAFReadStatus::BadField, tAAFField::Minute, minuteText);
        if (!s.Closed) {
            const QString secondText = s.Field(sStandard);
            if (!ToUInt(secondText, second) || second > 59)
                return Fail(tAAFReadStatus::BadField, tAAFField::Second, secondText);
        }
    }
    const QString time = StringFromTime(hour, minute, second, Env);
    if (time.isEmpty())
        return Fail(tAAFReadStatus::BadField, tAAFField::Time, hourText);
    C.Time = time;
    return true;
}

bool tReader::ReadPlace(tScanner &s)
{
    const QString place = s.Field(sName);
    C.Place = place == u"*" ? QString() : UTF8extract(place);
    const QString country = s.Field(sText);
    C.Country = country == u"*" ? QString() : UTF8extract(country);

    // Place record.
    const QString placeTag = s.Field(sStandard);
    if (!placeTag.contains(u"B93"))
        return Fail(tAAFReadStatus::NoPlaceRecord, tAAFField::Tag, placeTag);
    Record = tAAFRecord::Place;
    s.FieldView(sStandard);
    if (!s.Closed)
        s.FieldView(sStandard); // "0.0": a number with a decimal point is one field
    QString lat, lon;
    if (!Coordinate(s, false, lat))
        return false;
    C.Lat = lat;
    if (!Coordinate(s, true, lon))
        return false;
    C.Lon = lon;

    int offset = 0;
    if (!Zone(s, offset))
        return false;
    const QString dstText = s.Field(sStandard).toLower();
    int dst = adNone;
    int add = 0;
    if (dstText == u"w" || dstText == u"1") {
        dst = adOneHour;
        add = 60;
    } else if (dstText == u"2") {
        dst = adTwoHours;
        add = 120;
    } else if (dstText == u"h") {
        dst = adHalfHour;
        add = 30;
    } else if (dstText == u"l") {
        offset = LMTZone;
    }
    int zone = LMTZone;
    if (offset != LMTZone) {
        const int total = offset + add;
        const int a = std::abs(total);
        zone = (total < 0 ? -1 : 1) * ((a / 60) * 100 + a % 60);
    }
    C.DST = dst;
    C.Zone = SignedStr(zone);
    C.ZoneName.clear();
    C.Source = 0;
    Record = tAAFRecord::None;
    return true;
}

bool tReader::ReadFurtherRecords(tScanner &s)
{
    // Field by field, up to the next chart of the file. A tag is a whole field: data
    // that merely holds a tag word ("COMPLETELY", "VIA RAIL") starts no record.
    while (!s.End) {
        const QStringView f = s.FieldView(sStandard);
        if (IsChartTag(f))
            break;
        const QStringView tag = f.startsWith(u'#') ? f.mid(1) : f;
        if (tag == u"ZNAM") {
            Record = tAAFRecord::ZoneName;
            // The record's own line only: an empty "#ZNAM:" is an empty name, never the
            // first field of the record after it.
            C.ZoneName = UTF8extract(s.RestOfLine().section(u',', 0, 0).trimmed());
        } else if (tag == u"CWORD") {
            Record = tAAFRecord::Comment;
            AddCommentLine(GetTrans(QStringLiteral("Category")) + QStringLiteral(": ") + UTF8extract(s.RestOfLine()));
        } else if (tag == u"COM") {
            Record = tAAFRecord::Comment;
            // Kept beside the category and source lines read before it.
            CommentRoom = s.Remaining();
            s.Comment([this](QStringView raw) { AddCommentPiece(raw); });
            CommentRoom = 0;
        } else if (tag == u"VIA") {
            Record = tAAFRecord::Via;
            C.Via = UTF8extract(s.RestOfLine());
        } else if (tag == u"SRC") {
            Record = tAAFRecord::Source;
            const QString text = UTF8extract(s.RestOfLine());
            C.Source = SourceRating(text);
            if (C.Source == 0 && !text.isEmpty())
                AddCommentLine(GetTrans(QStringLiteral("Source")) + QStringLiteral(": ") + text);
        } else if (tag == u"SUB1_OH") {
            if (!Relocation(s))
                return false;
        }
        Record = tAAFRecord::None;
    }
    return true;
}

void tReader::Run(const tLineSource &linesIn)
{
    // The lines without the event blocks, when there are any.
    QList<QStringView> kept;
    const tLineSource keptSource(kept);
    const tLineSource &lines = TakeEvents(linesIn, kept) ? keptSource : linesIn;

    tScanner s(lines);
    if (s.TooLong) {
        Record = tAAFRecord::File;
        Fail(tAAFReadStatus::BadField);
        return;
    }
    const QString tag = s.Field(sStandard);
    if (!tag.contains(u"A93") && !tag.contains(u"SUB1_EV")) {
        Fail(tAAFReadStatus::NotAChart, tAAFField::Tag, tag);
        return;
    }

    C.Via.clear();
    C.Comment.clear();
    C.WholeComment.clear();
    ClearReloc(C);
    ReadStoredPositions(lines, C.Positions, C.HousePositions);

    // Relocations go into the list in sorted order, on every way out.
    struct tSortOnExit
    {
        QList<tAAFRelocation> &list;
        ~tSortOnExit()
        {
            std::stable_sort(list.begin(), list.end(), [](const tAAFRelocation &a, const tAAFRelocation &b) {
                return AAFCompareNames(a.Place, b.Place) < 0;
            });
        }
    } sortOnExit{C.Relocations};

    ReadPerson(s);
    if (!ReadDate(s) || !ReadTime(s) || !ReadPlace(s) || !ReadFurtherRecords(s))
        return;

    C.WholeComment = std::move(Whole);
    // Local mean time comes from the zone fields alone: a zone name "LMT" beside a fixed
    // offset is only a name, and the offset is what the chart was calculated with.
    MendForSaving();
}

void tReader::MendForSaving()
{
    // Local mean time has no daylight saving; the writer could not keep the mark.
    if (C.Zone == SignedStr(LMTZone) && C.DST != adNone) {
        C.DST = adNone;
        R.Messages.append(GetTrans(QStringLiteral("ReadLMTNoDST")));
    }
    // "#" starts a record: a text that holds it could not be saved as it stands. The
    // full-width sign reads the same.
    QStringList fields;
    const auto mend = [&fields](QString &text, tAAFField field) {
        if (!text.contains(u'#'))
            return;
        text.replace(u'#', QChar(0xFF03));
        const QString label = AAFFieldLabel(field);
        if (!fields.contains(label))
            fields.append(label);
    };
    mend(C.Person, tAAFField::Person);
    mend(C.Place, tAAFField::Place);
    mend(C.Country, tAAFField::Country);
    mend(C.ZoneName, tAAFField::ZoneName);
    mend(C.Via, tAAFField::Via);
    for (tAAFRelocation &r : C.Relocations) {
        mend(r.Place, tAAFField::Place);
        mend(r.Country, tAAFField::Country);
    }
    if (!fields.isEmpty())
        R.Messages.append(GetTrans(QStringLiteral("ReadNumberSign")) + u' ' + fields.join(QStringLiteral(", ")));
}

} // namespace

QList<tAAFLineRange> AAFEventBlocks(const QList<QStringView> &lines)
{
    QList<tAAFLineRange> blocks;
    tAAFLineOwnerScan owner;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const tAAFLineOwner o = owner.Next(lines.at(i));
        if (o == tAAFLineOwner::NextChart)
            break;
        if (o != tAAFLineOwner::Event)
            continue;
        if (owner.EventBegins())
            blocks.append({i, i + 1});
        else
            blocks.last().End = i + 1;
    }
    return blocks;
}

tAAFReadResult ReadAAFText(QStringView text, tAAFChart &chart, const tDateTextEnv &env, qsizetype commentLines)
{
    tAAFReadResult result;
    tReader(chart, env, result, commentLines).Run(tLineSource(text));
    return result;
}

tAAFReadResult ReadAAFText(QStringView text, tAAFChart &chart, qsizetype commentLines)
{
    return ReadAAFText(text, chart, tDateTextEnv::Current(), commentLines);
}

tAAFReadResult ReadAAF(const QStringList &lines, tAAFChart &chart, const tDateTextEnv &env)
{
    QList<QStringView> views;
    views.reserve(lines.size());
    for (const QString &line : lines)
        views.append(line);
    tAAFReadResult result;
    tReader(chart, env, result, -1).Run(tLineSource(views));
    return result;
}

tAAFReadResult ReadAAF(const QStringList &lines, tAAFChart &chart)
{
    return ReadAAF(lines, chart, tDateTextEnv::Current());
}
