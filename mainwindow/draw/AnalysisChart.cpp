/*
 * Draws one of the analysis displays as bars with text, using a tAnalysisPainter that lives for a
 * single ShowProperties call and holds only references to its arguments. The displays share one
 * path: Normalize gives the sum and the scale for the tallest bar, DrawHeadline writes the title,
 * and a loop places the bars and what stands under them. Where values are printed, the sum
 * returned by DrawHeadline has to replace the one from Normalize, because ValueText divides by it.
 */
#include "AnalysisChart.h"

#include "BodyCodes.h"
#include "Glyphs.h"
#include "LangData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb clLabel = 0xFF606060;
// Both heights must match the base passed to DrawBar, 150 and 332, so that the tallest bar just
// fills its field.
constexpr double FullHeightElQu = 150;
constexpr double FullHeight = 332;
constexpr std::array<QRgb, 3> QualityColors = {clRed, clGreen, clMagenta};

class tAnalysisPainter
{
public:
    tAnalysisPainter(tCanvas &canvas, tTextLayoutList &texts, const tAnalyzeView &view, const tTextMeasurer &m)
        : C(canvas), T(texts), V(view), M(m)
    {
    }

    void ClearCanvas()
    {
        C.FillColor = clWhite;
        C.FillRect(QRectF(QPointF(0, 0), QSizeF(AnalyzeSpaceSize)));
    }

    // Returns the sum the percentages are taken of (0 becomes 1).
    qint64 DrawHeadline(double x, double y, const QString &title, qint64 sum)
    {
        tFontChoice fc;
        fc.s = 14;
        fc.c = clBlack;
        const tTextLayout &head = TextOut(T, title, fc, x, y, M);
        if (!V.Weighted && V.SelectedBodies == 1) {
            // The width is read before the next TextOut, since head may refer into the text list
            // that call adds to.
            const double w = head.Width;
            tFontChoice small;
            small.s = 12;
            small.c = clBlack;
            TextOut(T, QStringLiteral(" (n=") + QString::number(sum) + u')', small, x + w, y + 2, M);
        }
        // The 1 keeps the percentage division in ValueText from dividing by zero; the headline has
        // already used the true sum and can read "(n=0)".
        return sum == 0 ? 1 : sum;
    }

    void DrawLabel(double size, double x, double y, const QString &text)
    {
        tFontChoice fc;
        fc.s = size;
        fc.c = clLabel;
        fc.st = size >= 14 ? fsBold : 0;
        TextOut(T, text, fc, x, y, M);
    }

    void DrawGlyph(double x, double y, int index)
    {
        tFontChoice fc;
        fc.s = 18;
        fc.c = clBlack;
        fc.f = SymbolFontFamily;
        TextOut(T, GlyphChars.mid(index, 1), fc, x, y, M);
    }

    // Here y is the top of the bar's field and base the field's height, so bars grow upward from y
    // + base. With y = 34 and base = 332 the foot is at 366, and a height of 166 puts the top at
    // 200.
    void DrawBar(double x, double y, double width, QRgb colour, double height, double base)
    {
        // A zero count still gets a thin bar, so its place in the row can be seen.
        if (height == 0)
            height = 1;
        const double bottom = y + base;
        const double top = y + base - std::round(height);
        const QRectF rect(x, top, width, bottom - top);
        C.FillColor = colour;
        C.FillRect(rect);
        C.StrokeColor = clSilver;
        C.StrokeThickness = 1;
        C.DrawRect(rect);
    }

    // Plain counts are shown as they are. Weighted ones become rounded shares: 3 of a sum of 8 is
    // 37.5, shown as "(38%)". As each share is rounded by itself, they need not add up to 100.
    QString ValueText(qint64 value, qint64 sum) const
    {
        if (!V.Weighted)
            return u'(' + QString::number(value) + u')';
        return u'(' + QString::number(std::llround(double(value) / double(sum) * 100)) + QStringLiteral("%)");
    }

    // Sum of the values and the scale that makes the largest fullHeight high.
    template <size_t N> static std::pair<qint64, double> Normalize(const std::array<qint64, N> &v, double fullHeight)
    {
        qint64 sum = 0, max = 0;
        for (const qint64 x : v) {
            sum += x;
            max = std::max(max, x);
        }
        // With nothing but zeros the scale becomes fullHeight instead of a division by zero, and
        // the scaled values stay 0.
        if (max == 0)
            max = 1;
        // Counts of 2, 5, 3 and 0 with a height of 150 give the sum 10 and the scale 30, hence
        // bars of 60, 150, 90 and 0 before DrawBar raises the last to 1.
        return {sum, fullHeight / double(max)};
    }

    void ShowElQu(const tAnalyzeSums &s)
    {
        static const char *const elements[4] = {"Fire", "Earth", "Air", "Water"};
        static const char *const qualities[3] = {"Cardinal", "Fix", "Mutable"};
        auto [sum, scale] = Normalize(s.Elements, FullHeightElQu);
        sum = DrawHeadline(50, 4, GetTrans(QStringLiteral("Elements")), sum);
        for (int i = 0; i < 4; ++i) {
            const double x = 50 + 155 * i;
            DrawBar(x, 24, 115, ElementColors[size_t(i)], double(s.Elements[size_t(i)]) * scale, 150);
            DrawLabel(12, x, 178, GetTrans(QLatin1String(elements[i])) + u' ' + ValueText(s.Elements[size_t(i)], sum));
        }
        // The qualities get a scale of their own, so bar heights can't be compared between the two
        // rows.
        auto [qsum, qscale] = Normalize(s.Qualities, FullHeightElQu);
        qsum = DrawHeadline(50, 214, GetTrans(QStringLiteral("Qualities")), qsum);
        for (int i = 0; i < 3; ++i) {
            const double x = 50 + 210 * i;
            DrawBar(x, 234, 160, QualityColors[size_t(i)], double(s.Qualities[size_t(i)]) * qscale, 150);
            DrawLabel(12, x, 388,
                      GetTrans(QLatin1String(qualities[i])) + u' ' + ValueText(s.Qualities[size_t(i)], qsum));
        }
    }

    // Signs and houses: twelve bars with a glyph or number under each and the value.
    void ShowTwelve(const std::array<qint64, 12> &v, const QString &title, bool signs)
    {
        auto [sum, scale] = Normalize(v, FullHeight);
        sum = DrawHeadline(50, 4, title, sum);
        for (int i = 0; i < 12; ++i) {
            const double x = 50 + 50 * i;
            DrawBar(x, 34, 40, signs ? ElementColors[size_t(i % 4)] : clSilver, double(v[size_t(i)]) * scale, 332);
            if (signs)
                DrawGlyph(x, 370, i);
            else
                DrawLabel(14, x, 370, QString::number(i + 1));
            DrawLabel(12, x, 392, ValueText(v[size_t(i)], sum));
        }
    }

    void ShowDecanates(const tAnalyzeSums &s)
    {
        auto [sum, scale] = Normalize(s.Decanates, FullHeight);
        // The returned sum is dropped because no values are printed under these narrow bars.
        DrawHeadline(50, 4, GetTrans(QStringLiteral("Decanates")), sum);
        for (int i = 0; i < 36; ++i) {
            const double x = 36 + 17 * i;
            // Three decanates make a sign: i = 16 belongs to sign 5, and 5 % 4 picks element
            // colour 1.
            DrawBar(x, 34, 14, ElementColors[size_t((i / 3) % 4)], double(s.Decanates[size_t(i)]) * scale, 332);
            if (i % 3 == 0)
                DrawGlyph(x, 370, i / 3);
        }
    }

    void ShowDegrees(const tAnalyzeSums &s)
    {
        auto [sum, scale] = Normalize(s.Degrees, FullHeight);
        DrawHeadline(50, 4, GetTrans(QStringLiteral("Degrees (H12 - 30°)")), sum);
        for (int i = 0; i < 30; ++i) {
            const double x = 50 + 20 * i;
            DrawBar(x, 34, 15, clSilver, double(s.Degrees[size_t(i)]) * scale, 332);
            DrawLabel(12, x, 370, QString::number(i));
        }
    }

private:
    tCanvas &C;
    tTextLayoutList &T;
    const tAnalyzeView &V;
    const tTextMeasurer &M;
};

} // namespace

void ShowProperties(tCanvas &canvas, tTextLayoutList &texts, const tAnalyzeSums &sums, const tAnalyzeView &view,
                    const tTextMeasurer &measurer)
{
    // Without this the texts of the display drawn before would remain over the new bars.
    texts.clear();
    tAnalysisPainter p(canvas, texts, view, measurer);
    p.ClearCanvas();
    switch (view.Display) {
    case adElemQual:
        p.ShowElQu(sums);
        break;
    case adSigns:
        p.ShowTwelve(sums.Signs, GetTrans(QStringLiteral("Signs")), true);
        break;
    case adDecanates:
        p.ShowDecanates(sums);
        break;
    case adDegrees:
        p.ShowDegrees(sums);
        break;
    case adHouses:
        p.ShowTwelve(sums.Houses, GetTrans(QStringLiteral("Houses")), false);
        break;
    default:
        break;
    }
}
