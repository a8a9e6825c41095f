/*
 * Checks the conversions between coordinates, zone numbers and their texts, first row by row and
 * then by round trips over whole ranges. Coordinates travel as degrees, minutes and seconds with a
 * tDirCode, or as a signed double that is negative for west and south. Zones are signed numbers of
 * hours times 100 plus minutes, with 9900 for "L". The letters for east and west are process-wide
 * and can be changed by SetDirLetters, so cleanup puts E and W back after each test.
 */
#include "DegreeTexts.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Lets a direction code be stored in a QVariant, which the data tables need for their columns.
Q_DECLARE_METATYPE(tDirCode)

namespace {
const QChar deg = DegSign;
// The degree sign takes more than one byte in UTF-8, so the literal must be decoded as such and
// not as Latin-1.
QString D(const char *s) { return QString::fromUtf8(s); } // texts written with "°"
} // namespace

class TestDegreeTexts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // changed letters do not reach the next test.
    void cleanup() { SetDirLetters(QStringLiteral("E"), QStringLiteral("W")); }

    void getValidValue_data();
    void getValidValue();
    void getValidValueNeverSetsOk();

    void degFromString_data();
    void degFromString();
    void degFromStringOtherSeparator();

    void stringFromDeg_data();
    void stringFromDeg();

    void stringFromLatLon_data();
    void stringFromLatLon();

    void getLatLon_data();
    void getLatLon();

    void aafDeg_data();
    void aafDeg();
    void aafDegFromString_data();
    void aafDegFromString();

    void zoneTexts_data();
    void zoneTexts();
    void strToTZ_data();
    void strToTZ();

    void dirLetters_data();
    void dirLetters();
    void languageLettersReadAndWrite();
    void letterChangeWhileWorkersFormat();

    void roundTripEveryMinuteOfLatitudeAndLongitude();
    void roundTripDegreeTextsExact();
    void roundTripZones();
};

// The bound is exclusive. The rows also fix which number is delivered when the flag is cleared.
void TestDegreeTexts::getValidValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "52" << 181 << 52 << true;
    QTest::newRow("blanks trimmed") << "  7 " << 60 << 7 << true;
    QTest::newRow("plus sign") << "+7" << 60 << 7 << true;
    QTest::newRow("zero") << "0" << 60 << 0 << true;
    QTest::newRow("just below bound") << "59" << 60 << 59 << true;
    // A whole number outside the range is still returned, so the caller can see what was typed;
    // only the flag tells that it is not valid.
    QTest::newRow("at bound keeps value") << "60" << 60 << 60 << false;
    QTest::newRow("negative keeps value") << "-5" << 181 << -5 << false;
    // The value would be in range, but the minus sign alone makes it invalid.
    QTest::newRow("minus zero") << "-0" << 60 << 0 << false;
    QTest::newRow("empty") << "" << 60 << 0 << false;
    QTest::newRow("letters") << "ab" << 60 << 0 << false;
    QTest::newRow("decimal") << "5.5" << 60 << 0 << false;
    QTest::newRow("inner blank") << "5 5" << 60 << 0 << false;
    QTest::newRow("too large for int") << "99999999999999999999" << 60 << 0 << false;
    // One more than the largest 32-bit int. It must be refused and not wrap to a negative number.
    QTest::newRow("just above int") << "2147483648" << 60 << 0 << false;
    // The digits before the NUL must not pass as 12.
    QTest::newRow("embedded NUL") << (QStringLiteral("12") + QChar(0) + QStringLiteral("abc")) << 60 << 0 << false;
    // An Arabic-Indic and a full-width five: only ASCII digits count as a number.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0665\uFF15") << 60 << 0 << false;
}

void TestDegreeTexts::getValidValue()
{
    QFETCH(QString, text);
    QFETCH(int, bound);
    QFETCH(int, value);
    QFETCH(bool, ok);
    // Starts as true because GetValidValue only clears the flag and never sets it.
    bool flag = true;
    QCOMPARE(GetValidValue(text, bound, flag), value);
    QCOMPARE(flag, ok);
}

void TestDegreeTexts::getValidValueNeverSetsOk()
{
    // A flag that is already false must stay false after a good number. One flag can so be passed
    // through several calls and checked once at the end.
    bool flag = false;
    QCOMPARE(GetValidValue(QStringLiteral("12"), 60, flag), 12);
    QVERIFY(!flag);
}

// Separates three outcomes: a valid direction, DirEmpty for a blank text and DirInvalid. For some
// invalid texts the numbers read so far are still expected.
void TestDegreeTexts::degFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isLongitude");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<tDirCode>("dir");
    QTest::newRow("latitude N") << D("52°31 N") << false << 52 << 31 << 0 << DirNorth;
    // The letter has to fit the kind of coordinate; a latitude letter makes the whole text invalid
    // as a longitude, however good its numbers are.
    QTest::newRow("latitude letter on longitude") << D("52°31 N") << true << 0 << 0 << 0 << DirInvalid;
    QTest::newRow("longitude with seconds") << D("13°24'36 E") << true << 13 << 24 << 36 << DirEast;
    QTest::newRow("lower-case east") << D("13°24'36 e") << true << 0 << 0 << 0 << DirInvalid;
    QTest::newRow("longitude letter on latitude") << D("13°24 E") << false << 0 << 0 << 0 << DirInvalid;
    QTest::newRow("180 W valid") << D("180°00 W") << true << 180 << 0 << 0 << DirWest;
    // The letter fits but the number is out of range, so the verdict is DirInvalid while 181 is
    // still delivered.
    QTest::newRow("181 W invalid") << D("181°00 W") << true << 181 << 0 << 0 << DirInvalid;
    QTest::newRow("60 minutes invalid") << D("10°60 E") << true << 10 << 60 << 0 << DirInvalid;
    QTest::newRow("60 seconds invalid") << D("10°59'60 E") << true << 10 << 59 << 60 << DirInvalid;
    // An empty field is told apart from a wrong one, which lets GetLatLon accept it as zero.
    QTest::newRow("empty") << "" << true << 0 << 0 << 0 << DirEmpty;
    QTest::newRow("blanks only") << "   " << false << 0 << 0 << 0 << DirEmpty;
    QTest::newRow("south") << D("33°52 S") << false << 33 << 52 << 0 << DirSouth;
    QTest::newRow("no blank before letter") << D("33°52S") << false << 33 << 52 << 0 << DirSouth;
    QTest::newRow("blanks between parts") << D(" 33 ° 52 ' 07  S ") << false << 33 << 52 << 7 << DirSouth;
    // Minutes must be present after the separator; the next row shows that a written 0 is enough.
    QTest::newRow("minutes left out") << D("52° N") << false << 52 << 0 << 0 << DirInvalid;
    QTest::newRow("zero minutes") << D("52°0 N") << false << 52 << 0 << 0 << DirNorth;
    QTest::newRow("no separator") << "52 31 N" << false << 0 << 0 << 0 << DirInvalid;
    QTest::newRow("letter only") << "N" << false << 0 << 0 << 0 << DirInvalid;
    QTest::newRow("no letter") << D("52°31") << false << 0 << 0 << 0 << DirInvalid;
    QTest::newRow("negative degrees") << D("-5°30 N") << false << -5 << 30 << 0 << DirInvalid;
    QTest::newRow("negative minutes") << D("5°-30 N") << false << 5 << -30 << 0 << DirInvalid;
    QTest::newRow("negative seconds") << D("5°30'-1 N") << false << 5 << 30 << -1 << DirInvalid;
    QTest::newRow("latitude 90 valid") << D("90°00 S") << false << 90 << 0 << 0 << DirSouth;
    // Latitude ends at exactly 90°00'00, so one minute or one second more is refused.
    QTest::newRow("latitude beyond 90 minutes") << D("90°01 N") << false << 90 << 1 << 0 << DirInvalid;
    QTest::newRow("latitude beyond 90 seconds") << D("90°00'01 N") << false << 90 << 0 << 1 << DirInvalid;
    QTest::newRow("latitude 91") << D("91°00 N") << false << 91 << 0 << 0 << DirInvalid;
    QTest::newRow("longitude 180 with minutes") << D("180°30 E") << true << 180 << 30 << 0 << DirEast;
    // The part after the first tick is "10'2", which is no number, so the seconds are delivered as
    // 0.
    QTest::newRow("second tick") << D("5°30'10'2 N") << false << 5 << 30 << 0 << DirInvalid;
    // Bad degrees do not end the reading: the minutes are still delivered as 30.
    QTest::newRow("bad degrees, parse goes on") << D("x°30 N") << false << 0 << 30 << 0 << DirInvalid;
    QTest::newRow("huge degrees") << D("99999999999999999999°00 E") << true << 0 << 0 << 0 << DirInvalid;
}

void TestDegreeTexts::degFromString()
{
    QFETCH(QString, text);
    QFETCH(bool, isLongitude);
    QFETCH(int, d);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(tDirCode, dir);
    // Starting at -1 shows up a number that was never written.
    int dd = -1, mm = -1, ss = -1;
    QCOMPARE(DegFromString(text, dd, mm, ss, isLongitude, deg), dir);
    // Numbers are compared for valid and empty texts, and for invalid ones whose row names a
    // number other than zero. An invalid row with three zeros checks the verdict alone.
    if (dir != DirInvalid || d || m || s) {
        QCOMPARE(dd, d);
        QCOMPARE(mm, m);
        QCOMPARE(ss, s);
    }
}

void TestDegreeTexts::degFromStringOtherSeparator()
{
    // The separator is an argument: with a colon passed in, the degree sign no longer separates
    // anything.
    int d, m, s;
    QCOMPARE(DegFromString(QStringLiteral("52:31 N"), d, m, s, false, u':'), DirNorth);
    QCOMPARE(d, 52);
    QCOMPARE(m, 31);
    QCOMPARE(DegFromString(D("52°31 N"), d, m, s, false, u':'), DirInvalid);
}

void TestDegreeTexts::stringFromDeg_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<tDirCode>("dir");
    QTest::addColumn<QString>("text");
    QTest::newRow("no seconds") << 52 << 31 << 0 << DirNorth << D("52°31 N");
    QTest::newRow("seconds") << 13 << 24 << 36 << DirEast << D("13°24'36 E");
    // Minutes and seconds take two digits, degrees are not padded, and seconds of zero are left
    // out as in the row for 52°31.
    QTest::newRow("padded minutes and seconds") << 0 << 5 << 7 << DirWest << D("0°05'07 W");
    // Writing does not check the range, so 122 degrees south comes out as given.
    QTest::newRow("south") << 122 << 0 << 0 << DirSouth << D("122°00 S");
    // A code without a letter of its own is written as a dash.
    QTest::newRow("invalid direction") << 1 << 2 << 0 << DirInvalid << D("1°02 -");
    QTest::newRow("empty direction") << 1 << 2 << 0 << DirEmpty << D("1°02 -");
}

void TestDegreeTexts::stringFromDeg()
{
    QFETCH(int, d);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(tDirCode, dir);
    QFETCH(QString, text);
    QCOMPARE(StringFromDeg(d, m, s, dir, deg), text);
}

// The text carries whole minutes, so these rows fix the rounding, the carry into degrees and the
// letter chosen from the sign.
void TestDegreeTexts::stringFromLatLon_data()
{
    QTest::addColumn<bool>("isLongitude");
    QTest::addColumn<bool>("aligned");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // 0.5083 * 60 is 30.498 and rounds to 30; the sign appears only as the letter W.
    QTest::newRow("small west") << true << false << -0.5083 << D("0°30 W");
    QTest::newRow("north") << false << false << 52.5333 << D("52°32 N");
    // The aligned form fills one-digit degrees with a leading blank and drops the blank before the
    // letter.
    QTest::newRow("aligned one digit") << false << true << 8.05 << D(" 8°03N");
    QTest::newRow("aligned two digits") << true << true << 13.4 << D("13°24E");
    // 0.9999 * 60 is 59.994 and rounds to 60, which must become one more degree and not "10°60".
    QTest::newRow("carry into degrees") << false << false << 10.9999 << D("11°00 N");
    // The carry comes before the alignment: 9 has turned into 10, so no leading blank is added.
    QTest::newRow("carry aligned") << false << true << 9.9999 << D("10°00N");
    QTest::newRow("south") << false << false << -33.8667 << D("33°52 S");
    QTest::newRow("zero is north") << false << false << 0.0 << D("0°00 N");
    QTest::newRow("zero is east") << true << false << 0.0 << D("0°00 E");
    // 0.375 * 60 is exactly 22.5 and goes to the even 22, while 0.625 * 60 is 37.5 and goes to the
    // even 38. Both fractions are exact in binary, so the halves are real ones.
    QTest::newRow("half down to even") << false << false << 52.375 << D("52°22 N");
    QTest::newRow("half up to even") << false << false << 52.625 << D("52°38 N");
    QTest::newRow("half at zero") << true << false << -0.375 << D("0°22 W");
    QTest::newRow("180") << true << false << -180.0 << D("180°00 W");
    // Values that are not finite are written as zero with the positive letter, even minus
    // infinity.
    QTest::newRow("not a number") << true << false << std::nan("") << D("0°00 E");
    QTest::newRow("infinite") << false << false << -HUGE_VAL << D("0°00 N");
}

void TestDegreeTexts::stringFromLatLon()
{
    QFETCH(bool, isLongitude);
    QFETCH(bool, aligned);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(StringFromLatLon(isLongitude, deg, aligned, value), text);
}

void TestDegreeTexts::getLatLon_data()
{
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<double>("expLon");
    QTest::addColumn<double>("expLat");
    QTest::addColumn<bool>("valid");
    QTest::newRow("west and south") << D("13°24 W") << D("52°30 S") << -13.4 << -52.5 << true;
    // 13 + 24 / 60 + 36 / 3600 is 13.41.
    QTest::newRow("east and north with seconds") << D("13°24'36 E") << D("52°31 N") << 13.41 << 52.0 + 31 / 60.0 << true;
    // Two empty texts are valid and mean zero.
    QTest::newRow("empty texts") << "" << "" << 0.0 << 0.0 << true;
    // The two coordinates are judged separately: the good longitude is delivered although the
    // result is false.
    QTest::newRow("invalid latitude gives 0") << D("13°24 E") << D("952°30 S") << 13.4 << 0.0 << false;
    QTest::newRow("swapped texts") << D("52°30 N") << D("13°24 E") << 0.0 << 0.0 << false;
}

void TestDegreeTexts::getLatLon()
{
    QFETCH(QString, lon);
    QFETCH(QString, lat);
    QFETCH(double, expLon);
    QFETCH(double, expLat);
    QFETCH(bool, valid);
    // 99 is not among the expected values, so an output that was not written is noticed.
    double lo = 99, la = 99;
    // The longitude comes first, in the texts as well as in the outputs, despite the order in the
    // function's name.
    QCOMPARE(GetLatLon(lon, lat, lo, la, deg), valid);
    // The results are sums of binary fractions, so they are compared with a small tolerance.
    QVERIFY2(std::fabs(lo - expLon) < 1e-12, qPrintable(QString::number(lo, 'g', 17)));
    QVERIFY2(std::fabs(la - expLat) < 1e-12, qPrintable(QString::number(la, 'g', 17)));
}

void TestDegreeTexts::aafDeg_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<tDirCode>("dir");
    QTest::addColumn<QString>("text");
    // In the chart-file form a lower-case letter stands between degrees and minutes. Minutes have
    // two digits, and seconds follow a colon only when they are not zero.
    QTest::newRow("west padded minutes") << 122 << 5 << 0 << DirWest << "122w05";
    QTest::newRow("north with seconds") << 52 << 31 << 7 << DirNorth << "52n31:07";
    QTest::newRow("east") << 13 << 24 << 36 << DirEast << "13e24:36";
    QTest::newRow("south") << 0 << 0 << 0 << DirSouth << "0s00";
    // Without a letter, 5 and the padded 03 simply run together.
    QTest::newRow("invalid has no letter") << 5 << 3 << 0 << DirInvalid << "503";
    QTest::newRow("empty has no letter") << 0 << 0 << 0 << DirEmpty << "000";
    // A value outside the named codes must be handled like an invalid one and not be used as an
    // index.
    QTest::newRow("unknown code has no letter") << 5 << 3 << 0 << tDirCode(77) << "503";
}

void TestDegreeTexts::aafDeg()
{
    QFETCH(int, d);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(tDirCode, dir);
    QFETCH(QString, text);
    QCOMPARE(AAFDeg(d, m, s, dir), text);
}

void TestDegreeTexts::aafDegFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isLongitude");
    QTest::addColumn<QString>("aaf");
    QTest::newRow("latitude") << D("52°31 N") << false << "52n31";
    QTest::newRow("longitude seconds") << D("13°24'36 E") << true << "13e24:36";
    QTest::newRow("west") << D("122°05 W") << true << "122w05";
    QTest::newRow("south") << D("33°52'01 S") << false << "33s52:01";
    // An unreadable or empty text is written as the zero the calculation takes for it,
    // with its letter, so that the file still reads.
    QTest::newRow("invalid longitude: zero east") << D("52°31 N") << true << "0e00";
    QTest::newRow("invalid latitude: zero north") << D("13°24 E") << false << "0n00";
    QTest::newRow("empty: zero north") << QString() << false << "0n00";
}

void TestDegreeTexts::aafDegFromString()
{
    QFETCH(QString, text);
    QFETCH(bool, isLongitude);
    QFETCH(QString, aaf);
    QCOMPARE(AAFDegFromString(text, isLongitude, deg), aaf);
}

// Shows where the two writers differ: SignedStr leaves minutes unpadded and writes zero without a
// sign, TZToStr pads them and writes "+0".
void TestDegreeTexts::zoneTexts_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("signedStr");
    QTest::addColumn<QString>("tzToStr");
    QTest::newRow("+1") << 100 << "+1" << "+1";
    QTest::newRow("-5:30") << -530 << "-5:30" << "-5:30";
    QTest::newRow("+5:45") << 545 << "+5:45" << "+5:45";
    QTest::newRow("+5:05") << 505 << "+5:5" << "+5:05";
    QTest::newRow("0") << 0 << "0" << "+0";
    // The hours are 0 here, so the sign has to come from the whole number; taken from the hours it
    // would be lost.
    QTest::newRow("-0:30") << -30 << "-0:30" << "-0:30";
    QTest::newRow("-9:30") << -930 << "-9:30" << "-9:30";
    QTest::newRow("+14") << 1400 << "+14" << "+14";
    QTest::newRow("LMT") << 9900 << "L" << "L";
    // TZToStr gives "L" for 9959 too, while SignedStr writes it as an ordinary number.
    QTest::newRow("LMT range") << 9959 << "+99:59" << "L";
    // The smallest int has no positive counterpart, so simply negating it would overflow. Its
    // digits split into 21474836 hours and 48 minutes.
    QTest::newRow("int min") << std::numeric_limits<int>::min() << "-21474836:48" << "-21474836:48";
}

void TestDegreeTexts::zoneTexts()
{
    QFETCH(int, zone);
    QFETCH(QString, signedStr);
    QFETCH(QString, tzToStr);
    QCOMPARE(SignedStr(zone), signedStr);
    QCOMPARE(TZToStr(zone), tzToStr);
}

// Hours are read as a signed number and times 100; minutes after a colon take the sign of the
// hours. Apart from "L" inside other text, a refused text gives 0.
void TestDegreeTexts::strToTZ_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("ok");
    QTest::newRow("L") << "L" << 9900 << true;
    QTest::newRow("L with blanks") << "  L " << 9900 << true;
    // The L is recognised inside other text and gives 9900, but the verdict is still false.
    QTest::newRow("L inside text") << "xLy" << 9900 << false;
    QTest::newRow("lower-case l") << "l" << 0 << false;
    QTest::newRow("whole hours") << "+1" << 100 << true;
    QTest::newRow("negative hours") << "-5" << -500 << true;
    QTest::newRow("hours and minutes") << "+5:45" << 545 << true;
    QTest::newRow("unpadded minutes") << "+5:5" << 505 << true;
    QTest::newRow("negative with minutes") << "-5:30" << -530 << true;
    // The minus must be taken from the text, since reading "-0" as a number loses it.
    QTest::newRow("minus zero hours") << "-0:30" << -30 << true;
    QTest::newRow("zero") << "0" << 0 << true;
    QTest::newRow("blanks around colon") << " -3 : 30 " << -330 << true;
    // Without a colon the number means hours, so "130" is 130 * 100 and not 1:30.
    QTest::newRow("hours without colon read as hours") << "130" << 13000 << true;
    QTest::newRow("99 is not L") << "99" << 9900 << true;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("letters") << "abc" << 0 << false;
    QTest::newRow("two colons") << "1:30:00" << 0 << false;
    QTest::newRow("signed minutes") << "1:-30" << 0 << false;
    QTest::newRow("minutes 60") << "1:60" << 0 << false;
    QTest::newRow("no minutes") << "1:" << 0 << false;
    QTest::newRow("no hours") << ":30" << 0 << false;
    QTest::newRow("decimal hours") << "5.5" << 0 << false;
    QTest::newRow("embedded NUL") << (QStringLiteral("+1") + QChar(0) + QStringLiteral("9:30")) << 0 << false;
    QTest::newRow("hours too large") << "99999999999999999999" << 0 << false;
    // 21474837 * 100 is 2147483700, above the largest int of 2147483647, although the hours alone
    // would fit.
    QTest::newRow("hours just too large") << "21474837" << 0 << false;
    // 21474835 * 100 + 59 is 2147483559, which still fits an int.
    QTest::newRow("largest hours") << "-21474835:59" << -2147483559 << true;
}

void TestDegreeTexts::strToTZ()
{
    QFETCH(QString, text);
    QFETCH(int, zone);
    QFETCH(bool, ok);
    // Starts as the opposite of the expected verdict, so the test fails if StrToTZ does not write
    // it.
    bool verdict = !ok;
    QCOMPARE(StrToTZ(text, &verdict), zone);
    QCOMPARE(verdict, ok);
    QCOMPARE(StrToTZ(text), zone); // the verdict is optional
}

// The codes are plain ints so that values on either side of the valid range can be tried; those
// give a dash.
void TestDegreeTexts::dirLetters_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("letter");
    QTest::newRow("invalid") << 0 << "-";
    QTest::newRow("empty") << 1 << "-";
    QTest::newRow("north") << 2 << "N";
    QTest::newRow("south") << 3 << "S";
    QTest::newRow("east") << 4 << "E";
    QTest::newRow("west") << 5 << "W";
    QTest::newRow("below range") << -1 << "-";
    QTest::newRow("above range") << 6 << "-";
}

void TestDegreeTexts::dirLetters()
{
    QFETCH(int, code);
    QFETCH(QString, letter);
    QCOMPARE(DirLetters(code), letter);
}

void TestDegreeTexts::languageLettersReadAndWrite()
{
    int d, m, s;
    // German: Ost / West.
    QVERIFY(SetDirLetters(QStringLiteral("O"), QStringLiteral("W")));
    QCOMPARE(DirLetters(DirEast), QStringLiteral("O"));
    QCOMPARE(StringFromLatLon(true, deg, false, 13.4), D("13°24 O"));
    QCOMPARE(DegFromString(D("13°24 O"), d, m, s, true, deg), DirEast);
    // The new letter replaces the old one: E is no longer read as east once O has been set.
    QCOMPARE(DegFromString(D("13°24 E"), d, m, s, true, deg), DirInvalid);
    // The chart-file letters never change.
    QCOMPARE(AAFDegFromString(D("13°24 O"), true, deg), QStringLiteral("13e24"));
    // A lower-case language letter is matched as written.
    QVERIFY(SetDirLetters(QStringLiteral(" e "), QStringLiteral("w")));
    QCOMPARE(DegFromString(D("13°24'36 e"), d, m, s, true, deg), DirEast);

    // Texts that could not be read back fall back to E and W.
    const QStringList bad[] = {
        {QStringLiteral("Ost"), QStringLiteral("W")},   // a word, not a letter
        {QStringLiteral("O"), QStringLiteral("O")},     // the same letter twice
        {QStringLiteral("N"), QStringLiteral("W")},     // a latitude letter
        {QStringLiteral(""), QStringLiteral("W")},      // missing
        {QStringLiteral("5"), QStringLiteral("W")},     // part of a number
        {QString(DegSign), QStringLiteral("W")},        // the separator
    };
    for (const QStringList &pair : bad) {
        // Sets a valid pair other than E and W first, so that the fallback below is a visible
        // change and not just the starting state.
        QVERIFY(SetDirLetters(QStringLiteral("O"), QStringLiteral("V")));
        QVERIFY2(!SetDirLetters(pair[0], pair[1]), qPrintable(pair.join(u'|')));
        // Both letters fall back together, even when only one of them was refused.
        QCOMPARE(DirLetters(DirEast), QStringLiteral("E"));
        QCOMPARE(DirLetters(DirWest), QStringLiteral("W"));
    }
}

void TestDegreeTexts::letterChangeWhileWorkersFormat()
{
    // Workers format and parse while the language changes: every text they see
    // must be written with one of the two letter pairs and read back.
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    // Three workers read the letters at the same time while this thread changes them.
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&] {
            while (!stop.load()) {
                const QString text = StringFromLatLon(true, DegSign, false, -13.4);
                if (text != D("13°24 W") && text != D("13°24 V"))
                    ++failures;
                int d, m, s;
                const tDirCode dir = DegFromString(text, d, m, s, true, DegSign);
                // A text written with W may be read after the switch to V and is then invalid.
                // DirEast or DirEmpty could not come from such a change and counts as a failure.
                if (dir != DirWest && dir != DirInvalid) // the letter may change in between
                    ++failures;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        SetDirLetters(QString::fromLatin1(i % 2 ? "O" : "E"), QString::fromLatin1(i % 2 ? "V" : "W"));
    stop = true;
    // All workers are joined before the verdict, because they use the local counters by reference
    // and QCOMPARE leaves the function when it fails.
    for (std::thread &t : workers)
        t.join();
    QCOMPARE(failures.load(), 0);
}

void TestDegreeTexts::roundTripEveryMinuteOfLatitudeAndLongitude()
{
    for (const bool isLongitude : {false, true}) {
        // The limit in minutes is 5400 for latitude and 10800 for longitude; the loop runs from
        // minus to plus that limit.
        const int limit = (isLongitude ? 180 : 90) * 60;
        for (int minutes = -limit; minutes <= limit; ++minutes) {
            const double value = minutes / 60.0;
            // The aligned form, with its leading blank and no blank before the letter, must be
            // readable as well.
            for (const bool aligned : {false, true}) {
                const QString text = StringFromLatLon(isLongitude, deg, aligned, value);
                double lon = 999, lat = 999;
                // The other coordinate is passed as an empty text, which counts as a valid zero,
                // so the verdict depends on the text under test alone.
                const bool valid = isLongitude ? GetLatLon(text, QString(), lon, lat, deg)
                                               : GetLatLon(QString(), text, lon, lat, deg);
                const double back = isLongitude ? lon : lat;
                // Half a minute is the most that rounding to whole minutes can change.
                if (!valid || std::fabs(back - value) > 0.5 / 60)
                    QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3")
                                         .arg(value, 0, 'g', 17).arg(text).arg(back, 0, 'g', 17)));
            }
        }
    }
}

void TestDegreeTexts::roundTripDegreeTextsExact()
{
    // Every whole minute, both directions of both kinds, plus a spread of seconds.
    for (const bool isLongitude : {false, true}) {
        const int maxDeg = isLongitude ? 180 : 90;
        const tDirCode dirs[2] = {isLongitude ? DirEast : DirNorth, isLongitude ? DirWest : DirSouth};
        for (const tDirCode dir : dirs) {
            for (int d = 0; d <= maxDeg; ++d) {
                for (int m = 0; m < 60; ++m) {
                    // Zero seconds are left out of the text, 1 needs padding and 59 is the largest
                    // value allowed.
                    for (const int s : {0, 1, 30, 59}) {
                        // Latitudes beyond 90°00 are refused on reading, so they cannot make the
                        // round trip.
                        if (!isLongitude && d == 90 && (m || s))
                            continue;
                        const QString text = StringFromDeg(d, m, s, dir, deg);
                        int dd, mm, ss;
                        const tDirCode back = DegFromString(text, dd, mm, ss, isLongitude, deg);
                        if (back != dir || dd != d || mm != m || ss != s)
                            QFAIL(qPrintable(text));
                        // The chart-file form carries the same numbers.
                        QString expected = QString::number(d) + QLatin1String(dir == DirNorth ? "n" : dir == DirSouth ? "s" : dir == DirEast ? "e" : "w")
                                           + QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
                        // The expected text follows the file form's own rule: 13°24'30 E becomes
                        // "13e24:30", while zero seconds add nothing.
                        if (s)
                            expected += QStringLiteral(":%1").arg(s, 2, 10, QChar(u'0'));
                        if (AAFDegFromString(text, isLongitude, deg) != expected)
                            QFAIL(qPrintable(text + u' ' + expected));
                    }
                }
            }
        }
    }
}

void TestDegreeTexts::roundTripZones()
{
    // Quarter hours from -12:00 to +14:00.
    for (int quarter = -12 * 4; quarter <= 14 * 4; ++quarter) {
        const int total = quarter * 15; // minutes, signed
        const int sign = total < 0 ? -1 : 1;
        // The sign is split off first so that hours and minutes are divided as positive numbers:
        // -330 minutes give 5 * 100 + 30 and then -530.
        const int zone = sign * ((std::abs(total) / 60) * 100 + std::abs(total) % 60);
        // StrToTZ must understand both writers, including the "0" and "+0" they give for zero.
        for (const QString &text : {TZToStr(zone), SignedStr(zone)}) {
            bool ok = false;
            const int back = StrToTZ(text, &ok);
            if (!ok || back != zone)
                QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3").arg(zone).arg(text).arg(back)));
        }
    }
    // 9900 lies outside the loop above, so "L" is checked here, both typed directly and as written
    // by the two functions.
    bool ok = false;
    QCOMPARE(StrToTZ(QStringLiteral("L"), &ok), 9900);
    QVERIFY(ok);
    QCOMPARE(StrToTZ(TZToStr(9900), &ok), 9900);
    QVERIFY(ok);
    QCOMPARE(StrToTZ(SignedStr(9900), &ok), 9900);
    QVERIFY(ok);
}

// Supplies main with a QCoreApplication, so the tests need no display. The include after it brings
// in the meta-object code for the class, which is declared in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestDegreeTexts)
#include "tst_degreetexts.moc"
