// Chart-file writer.
//
// Fields are written without quoting or escaping, so the writer checks first
// that every text reads back as the field it is written as, and refuses the
// chart otherwise. Coordinates the degree parser cannot read are written as
// 0°00, the value the calculation uses for them.

#include "AAF.h"

#include "BodyCodes.h"
#include "DegreeTexts.h"
#include "LangData.h"

namespace {

// Line breaks in a single-field text would cut its record in two; they cannot
// be typed into a field and are written as blanks.
QString OneLine(const QString &text)
{
    QString s = text;
    for (QChar &c : s)
        if (c == u'\n' || c == u'\r')
            c = u' ';
    return s.trimmed();
}

QString OrStar(const QString &text) { return text.isEmpty() ? QStringLiteral("*") : text; }

// Zone offsets of a file stay within +-18:00 (standard time), as the reader checks.
constexpr int kMaxZoneMinutes = 18 * 60;

// The zone and daylight-saving fields; false for a zone text that does not give
// a plausible offset.
bool ZoneFields(const QString &zoneText, int dst, QString &fields)
{
    bool ok = false;
    const int zone = StrToTZ(zoneText, &ok);
    if (zoneText.trimmed() == u"L" || (ok && zone == LMTZone)) {
        fields = QStringLiteral("*,L");
        return true;
    }
    if (!ok)
        return false;
    const qint64 hours = zone / 100, minutes = zone % 100; // both carry the sign
    qint64 offset = hours * 60 + minutes;
    static const int dstMinutes[4] = {0, 60, 120, 30};
    static const char *const dstCodes[4] = {"0", "1", "2", "h"};
    if (dst < 0 || dst > 3)
        dst = 0;
    offset -= dstMinutes[dst];
    const qint64 a = offset < 0 ? -offset : offset;
    if (a > kMaxZoneMinutes)
        return false;
    fields = QString::number(a / 60) + (offset < 0 ? u'w' : u'e') + inttostr2(int(a % 60)) + u','
             + QLatin1String(dstCodes[dst]);
    return true;
}

QString KindCode(int kind)
{
    static const char *const codes[5] = {"m", "f", "o", "e", "ko"};
    return QLatin1String(codes[(kind >= 0 && kind <= 4) ? kind : akEvent]);
}

QString PositionText(double pos) { return ZodiacName(pos, {.Seconds = true, .AAF = true}); }

QString BodyField(const tPlanet &p) { return GetPlanetAAF(p.PlanetNo) + PositionText(p.PlanetPos); }

class tWriter
{
public:
    tWriter(const tAAFChart &chart, const tDateTextEnv &env, tAAFWriteResult &result)
        : C(chart), Env(env), R(result)
    {
    }

    bool Check(bool isEvent);
    void Write(QStringList &out, bool isEvent, const tPlanetList *bodies, int houseSystem);

private:
    const tAAFChart &C;
    const tDateTextEnv &Env;
    tAAFWriteResult &R;
    QString DateField, TimeField, ZoneField;
    QStringList CommentLines;

    // The stages of Write, in the order of the records in the file.
    void WriteChartAndPlace(QStringList &out, bool isEvent) const;
    void WriteTextRecords(QStringList &out) const;
    static void WriteBodyPositions(QStringList &out, const tPlanetList *bodies);
    void WriteAxesAndCusps(QStringList &out, const tPlanetList *bodies, int houseSystem) const;
    void WriteRelocationsAndEvents(QStringList &out) const;

    bool Refuse(const char *key, tAAFRecord record, tAAFField field, int index = -1)
    {
        R.Ok = false;
        R.MessageKey = QString::fromLatin1(key);
        R.Record = record;
        R.Field = field;
        R.Index = index;
        return false;
    }
    bool SingleField(const QString &text, tAAFRecord record, tAAFField field, int index = -1)
    {
        if (text.contains(u'#') || text.contains(u','))
            return Refuse("Err17", record, field, index);
        return true;
    }
};

bool tWriter::Check(bool isEvent)
{
    const QString person = OneLine(C.Person);
    if (person.contains(u'#'))
        return Refuse("# not allowed here.", tAAFRecord::Chart, tAAFField::Person);
    if (person.count(u',') > 1)
        return Refuse("Err10", tAAFRecord::Chart, tAAFField::Person);
    if (!SingleField(OneLine(C.Place), tAAFRecord::Chart, tAAFField::Place)
        || !SingleField(OneLine(C.Country), tAAFRecord::Chart, tAAFField::Country)
        || !SingleField(OneLine(C.ZoneName), tAAFRecord::ZoneName, tAAFField::ZoneName))
        return false;
    // The via text runs to the end of its line: commas are fine there.
    if (C.Via.contains(u'#'))
        return Refuse("Err17", tAAFRecord::Via, tAAFField::Via);
    // A memo line holding line breaks is several lines of the file; so is the whole of a
    // long comment, when the record holds it.
    const QStringList memo = C.WholeComment.isEmpty() ? C.Comment : QStringList{C.WholeComment};
    for (QString line : memo) {
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        line.replace(u'\r', u'\n');
        CommentLines += line.split(u'\n');
    }
    for (const QString &line : std::as_const(CommentLines))
        if (line.contains(u'#'))
            return Refuse("Err18", tAAFRecord::Comment, tAAFField::Comment);
    for (int i = 0; !isEvent && i < C.Relocations.size(); ++i) {
        const tAAFRelocation &r = C.Relocations.at(i);
        if (!SingleField(OneLine(r.Place), tAAFRecord::Relocation, tAAFField::Place, i)
            || !SingleField(OneLine(r.Country), tAAFRecord::Relocation, tAAFField::Country, i))
            return false;
    }

    if (!ZoneFields(C.Zone, C.DST, ZoneField))
        return Refuse("Err09", tAAFRecord::Place, tAAFField::Zone);
    bool ok = false;
    DateField = AAFDateFromString(C.Date, Env, &ok);
    if (!ok)
        return Refuse("Err06", tAAFRecord::Chart, tAAFField::Date);
    // An unknown time is "*"; TimeFromString would read the empty text as noon.
    if (C.Time.trimmed().isEmpty()) {
        TimeField = QStringLiteral("*");
        return true;
    }
    TimeField = AAFTimeFromString(C.Time, Env, &ok);
    if (!ok)
        return Refuse("Err07", tAAFRecord::Chart, tAAFField::Time);
    return true;
}

void tWriter::WriteChartAndPlace(QStringList &out, bool isEvent) const
{
    // 1. Chart record. An empty name or first-name part is written "*": an empty
    // field would be skipped on reading and move every later field up.
    const QString person = OneLine(C.Person);
    QString names;
    const qsizetype comma = person.indexOf(u',');
    if (comma < 0) {
        names = OrStar(person) + QStringLiteral(",*");
    } else {
        const QString first = person.mid(comma + 1);
        names = OrStar(person.left(comma).trimmed()) + u','
                + (first.trimmed().isEmpty() ? QStringLiteral("*") : first);
    }
    out.append((isEvent ? QStringLiteral("#SUB1_EV:") : QStringLiteral("#A93:")) + names + u','
               + KindCode(C.Kind) + u',' + DateField + u',' + TimeField + u',' + OrStar(OneLine(C.Place)) + u','
               + OrStar(OneLine(C.Country)));

    // 2. Place record.
    out.append(QStringLiteral("#B93:*,") + AAFDegFromString(C.Lat, false) + u',' + AAFDegFromString(C.Lon, true)
               + u',' + ZoneField);
}

void tWriter::WriteTextRecords(QStringList &out) const
{
    // 3.-6. Zone name, comment, source, via.
    const QString zoneName = OneLine(C.ZoneName);
    if (!zoneName.isEmpty())
        out.append(QStringLiteral("#ZNAM:") + zoneName);
    for (qsizetype i = 0; i < CommentLines.size(); ++i)
        out.append(i == 0 ? QStringLiteral("#COM:") + CommentLines.at(i) : CommentLines.at(i));
    if (C.Source >= 1 && C.Source <= 10) {
        // The short text is the rating code the reader maps back, whatever the
        // language calls it; the long text is only for people.
        static const char *const codes[10] = {"1*", "1F", "1", "2M", "2F", "2P", "2B", "2R", "3", "4"};
        const QString key = C.Source == 10 ? QStringLiteral("LSrc10") : QStringLiteral("LSrc0") + QString::number(C.Source);
        QString longText = OneLine(GetTrans(key));
        longText.remove(u'#');
        out.append(QStringLiteral("#SRC:") + QLatin1String(codes[C.Source - 1]) + u',' + longText);
    }
    const QString via = OneLine(C.Via);
    if (!via.isEmpty())
        out.append(QStringLiteral("#VIA:") + via);
}

void tWriter::WriteBodyPositions(QStringList &out, const tPlanetList *bodies)
{
    // 7. Body positions, four to a line.
    const qsizetype count = bodies ? qsizetype(bodies->size()) : 0;
    const qsizetype bodyCount = std::max<qsizetype>(count - 12, 0);
    QString line = QStringLiteral("#LPOS:");
    for (qsizetype i = 0; i < bodyCount; ++i) {
        const tPlanet *p = (*bodies)[size_t(i)].get();
        if (!p || !p->Valid)
            continue;
        line += BodyField(*p);
        if (i < bodyCount - 1)
            line += u',';
        if ((i + 1) % 4 == 0) {
            out.append(line);
            line.clear();
        }
    }
    out.append(line);
}

void tWriter::WriteAxesAndCusps(QStringList &out, const tPlanetList *bodies, int houseSystem) const
{
    // 8. Axes and house cusps, when the birth time is known.
    const qsizetype count = bodies ? qsizetype(bodies->size()) : 0;
    if (count < 12 || TimeField == u"*")
        return;
    auto cusp = [&](int n) -> const tPlanet * { return (*bodies)[size_t(count - 13 + n)].get(); };
    auto cuspText = [&](int n) { return cusp(n) ? PositionText(cusp(n)->PlanetPos) : QStringLiteral("*"); };
    const tPlanet *asc = cusp(1);
    const tPlanet *mc = cusp(10);
    out.append(QStringLiteral("#LPOS:") + (asc ? BodyField(*asc) : QStringLiteral("*")) + u','
               + (mc ? GetPlanetAAF(mc->PlanetNo) + PositionText(mc->MCPos) : QStringLiteral("*")));
    const int hs = (houseSystem >= 0 && houseSystem <= 5) ? houseSystem : 0;
    const bool equal = hs == 5;
    out.append(QStringLiteral("#HPOS:") + QLatin1String(AAFHouseCodes[hs]) + u',');
    out.append((equal ? cuspText(1) : QStringLiteral("*")) + u',' + cuspText(2) + u',' + cuspText(3) + u',');
    out.append((equal ? cuspText(10) : QStringLiteral("*")) + u',' + cuspText(11) + u',' + cuspText(12));
}

void tWriter::WriteRelocationsAndEvents(QStringList &out) const
{
    // 9. Relocations.
    for (const tAAFRelocation &r : C.Relocations) {
        out.append(QStringLiteral("#SUB1_OH:^,^,^,^,^,") + OrStar(OneLine(r.Place)) + u',' + OrStar(OneLine(r.Country)));
        out.append(QStringLiteral("#B93:^,") + AAFDegFromString(r.Lat, false) + u',' + AAFDegFromString(r.Lon, true)
                   + QStringLiteral(",^,^"));
    }

    // 10. Events, as stored.
    for (const tAAFEvent &e : C.Events)
        out += e.Lines;
}

void tWriter::Write(QStringList &out, bool isEvent, const tPlanetList *bodies, int houseSystem)
{
    WriteChartAndPlace(out, isEvent);
    WriteTextRecords(out);
    if (isEvent)
        return;
    WriteBodyPositions(out, bodies);
    WriteAxesAndCusps(out, bodies, houseSystem);
    WriteRelocationsAndEvents(out);
}

} // namespace

tAAFWriteResult WriteAAF(QStringList &lines, const tAAFChart &chart, bool isEvent, const tPlanetList *bodies,
                         int houseSystem, const tDateTextEnv &env)
{
    tAAFWriteResult result;
    tWriter writer(chart, env, result);
    if (!writer.Check(isEvent))
        return result;
    writer.Write(lines, isEvent, bodies, houseSystem);
    return result;
}

tAAFWriteResult WriteAAF(QStringList &lines, const tAAFChart &chart, bool isEvent, const tPlanetList *bodies,
                         int houseSystem)
{
    return WriteAAF(lines, chart, isEvent, bodies, houseSystem, tDateTextEnv::Current());
}
