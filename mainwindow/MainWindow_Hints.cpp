// The pop-up hints of the window's controls, and the glyph buttons of the panel frames that
// light up under the mouse.

#include "MainWindow.h"

#include "Frames.h"
#include "HintService.h"

#include <QAbstractButton>
#include <QEvent>

namespace {

// The glyph image of a frame button: `hover` under the mouse, `normal` otherwise.
struct tGlyphPair
{
    const char *Button;
    int Hover, Normal;
};

constexpr tGlyphPair ButtonsFrameGlyphs[] = {
    {"ButtonLoad", 3, 2},   {"ButtonSave", 5, 4}, {"ButtonNow", 1, 0},   {"ButtonRadix", 7, 6},
    {"ButtonProgr", 9, 8},  {"ButtonTrPr", 11, 10}, {"ButtonDir", 13, 12}, {"ButtonList", 15, 14}};
constexpr tGlyphPair CompPanelGlyphs[] = {{"ButtonGen1", 17, 16}, {"ButtonGen2", 19, 18}};
constexpr tGlyphPair SecondPanelGlyphs[] = {
    {"ButtonSaveEvent", 5, 4}, {"ButtonDelEvent", 21, 20}, {"ButtonSaveReloc", 5, 4}, {"ButtonDelReloc", 21, 20}};

class tGlyphHover : public QObject
{
public:
    tGlyphHover(QAbstractButton *button, int hover, int normal)
        : QObject(button), FHover(hover), FNormal(normal)
    {
        TMainWindow::SetGlyphImage(button, normal);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            TMainWindow::SetGlyphImage(static_cast<QAbstractButton *>(watched), FHover);
        else if (event->type() == QEvent::Leave)
            TMainWindow::SetGlyphImage(static_cast<QAbstractButton *>(watched), FNormal);
        return false;
    }

private:
    int FHover, FNormal;
};

template <size_t N>
void LightUp(QWidget *frame, const tGlyphPair (&glyphs)[N])
{
    if (!frame)
        return;
    for (const tGlyphPair &g : glyphs)
        if (auto *b = frame->findChild<QAbstractButton *>(QLatin1String(g.Button)))
            new tGlyphHover(b, g.Hover, g.Normal);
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
