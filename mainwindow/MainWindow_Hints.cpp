// The pop-up hints of the window's controls, and the glyph buttons of the panel frames that
// light up under the mouse.

#include "MainWindow.h"

#include "Frames.h"
#include "HintService.h"

#include <QAbstractButton>
#include <QEvent>

namespace {

// The glyph image of a frame button: `hover` under the mouse, `normal` otherwise, from the
// button bar's images or (Bar false) from the window's.
struct tGlyphPair
{
    const char *Button;
    int Hover, Normal;
    bool Bar = true;
};

constexpr tGlyphPair ButtonsFrameGlyphs[] = {
    {"ButtonLoad", 3, 2},   {"ButtonSave", 5, 4}, {"ButtonNow", 1, 0},   {"ButtonRadix", 7, 6},
    {"ButtonProgr", 9, 8},  {"ButtonTrPr", 11, 10}, {"ButtonDir", 13, 12}, {"ButtonList", 15, 14}};
constexpr tGlyphPair CompPanelGlyphs[] = {{"ButtonGen1", 17, 16, false}, {"ButtonGen2", 19, 18, false}};
constexpr tGlyphPair SecondPanelGlyphs[] = {
    {"ButtonSaveEvent", 5, 4}, {"ButtonDelEvent", 21, 20}, {"ButtonSaveReloc", 5, 4}, {"ButtonDelReloc", 21, 20}};

class tGlyphHover : public QObject
{
public:
    tGlyphHover(QAbstractButton *button, const tGlyphPair &glyph)
        : QObject(button), FHover(glyph.Hover), FNormal(glyph.Normal), FBar(glyph.Bar)
    {
        Set(button, FNormal);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            Set(static_cast<QAbstractButton *>(watched), FHover);
        else if (event->type() == QEvent::Leave)
            Set(static_cast<QAbstractButton *>(watched), FNormal);
        return false;
    }

private:
    void Set(QAbstractButton *button, int image) const
    {
        if (FBar)
            TMainWindow::SetButtonBarImage(button, image);
        else
            TMainWindow::SetGlyphImage(button, image);
    }
    int FHover, FNormal;
    bool FBar;
};

template <size_t N>
void LightUp(QWidget *frame, const tGlyphPair (&glyphs)[N])
{
    if (!frame)
        return;
    for (const tGlyphPair &g : glyphs)
        if (auto *b = frame->findChild<QAbstractButton *>(QLatin1String(g.Button)))
            new tGlyphHover(b, g);
}

} // namespace

void TMainWindow::ConnectHints()
{
    Hints = new tHintService(this);
    HideHint = [this] {
        if (Hints)
            Hints->HideHint();
    };
    LightUp(BFOne, ButtonsFrameGlyphs);
    LightUp(BFTwo, ButtonsFrameGlyphs);
    LightUp(IFComp, CompPanelGlyphs);
    LightUp(SFOne, SecondPanelGlyphs);
    LightUp(SFTwo, SecondPanelGlyphs);
}
