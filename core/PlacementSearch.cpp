#include "PlacementSearch.h"

#include "BodyCodes.h"

QString SearchCriterion(int index)
{
    if (index >= 0 && index < 12)
        return SignAbbrevAAF[size_t(index)];
    if (index >= 12 && index < SearchCriterionCount)
        return QStringLiteral("h%1").arg(index - 11, 2, 10, QLatin1Char('0'));
    return QString();
}

double SetOppositeHouse(double value) { return value > 180 ? value - 180 : value + 180; }

namespace {

// The entry of a body in the position list, as a view into it; empty when none.
QStringView EntryOf(const QStringList &positions, QStringView bodyCode)
{
    for (const QString &e : positions)
        if (e.size() >= 8 && QStringView(e).left(2).compare(bodyCode, Qt::CaseInsensitive) == 0)
            return QStringView(e).left(11);
    return {};
}

} // namespace

tHouseCusps ParseHouses(const QStringList &houses, const QStringList &positions)
{
    tHouseCusps h;
    std::array<double, 6> values{};
    int count = 0;
    for (const QString &entry : houses) {
        const double v = HouseNumber(entry);
        if (v < 0)
            continue;
        if (count == 6) {
            count = 7; // more values than any house record holds
            break;
        }
        values[size_t(count++)] = v;
    }
    auto &c = h.Cusp;
    if (count == 6) {
        c[1] = values[0], c[2] = values[1], c[3] = values[2];
        c[10] = values[3], c[11] = values[4], c[12] = values[5];
    } else if (count == 4) {
        const QStringView ac = EntryOf(positions, u"ac");
        const QStringView mc = EntryOf(positions, u"mc");
        const double asc = ac.isEmpty() ? -1 : HouseNumber(ac.mid(2, 9));
        const double mid = mc.isEmpty() ? -1 : HouseNumber(mc.mid(2, 9));
        if (asc < 0 || mid < 0)
            return h; // the axes are missing: no houses
        c[1] = asc, c[2] = values[0], c[3] = values[1];
        c[10] = mid, c[11] = values[2], c[12] = values[3];
    } else {
        return h;
    }
    c[7] = SetOppositeHouse(c[1]), c[8] = SetOppositeHouse(c[2]), c[9] = SetOppositeHouse(c[3]);
    c[4] = SetOppositeHouse(c[10]), c[5] = SetOppositeHouse(c[11]), c[6] = SetOppositeHouse(c[12]);
    h.Count = count;
    return h;
}

int GetHouse(double lon, const tHouseCusps &cusps)
{
    if (!cusps.valid())
        return 0;
    double l = lon + 2;
    if (l > 360)
        l -= 360;
    const auto &c = cusps.Cusp;
    // Each walk passes every cusp at most once; the bound also ends it for degenerate cusps.
    if (l >= c[1]) {
        int i = 1;
        for (int step = 0; step < 12; ++step) {
            const int j = i;
            i = i == 12 ? 1 : i + 1;
            if (l < c[size_t(i)] || c[size_t(i)] < c[size_t(j)])
                break;
        }
        return i == 1 ? 12 : i - 1;
    }
    int i = 1;
    for (int step = 0; step < 12; ++step) {
        const int j = i;
        i = i == 1 ? 12 : i - 1;
        if (l > c[size_t(i)] || c[size_t(i)] > c[size_t(j)])
            break;
    }
    return i;
}

QString RoundedSign(QStringView entry)
{
    // Entry: two letters of body code, degrees, sign letters, minutes.
    const QStringView deg = entry.mid(2, 2);
    QString sign = entry.mid(4, 2).toString().toLower();
    if (sign == u"sg")
        sign = QStringLiteral("sa");
    const int d = deg.toInt();
    return QStringLiteral("%1 %2 %3").arg(d, 2).arg(sign, entry.mid(6, 2));
}

bool FindMatch(const tStoredPositions &chart, const QString &bodyCode, const QString &criterion,
               QString &positionText)
{
    // Read in place: no text is made for a chart that does not match.
    const QStringView entry = EntryOf(chart.Positions, bodyCode);
    if (entry.isEmpty())
        return false;
    const tAAFBodyPos pos = ZodiacNumber(entry);
    if (pos.Pos < 0)
        return false; // an entry that is not a position matches nothing
    bool match = false;
    if (criterion.startsWith(u'h')) {
        const tHouseCusps cusps = ParseHouses(chart.Houses, chart.Positions);
        match = GetHouse(pos.Pos, cusps) == QStringView(criterion).right(2).toInt();
    } else {
        // The sign letters are ASCII: ZodiacNumber read them as a sign.
        match = entry.mid(4, 2).compare(criterion, Qt::CaseInsensitive) == 0;
    }
    if (match)
        positionText = RoundedSign(entry);
    return match;
}
