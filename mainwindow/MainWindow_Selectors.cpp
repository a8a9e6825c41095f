// The three body selectors of the top row, the links of the extended panels that select
// bodies, and the glyph rows of the bodies chosen for multiple aspects.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "BodyCodes.h"
#include "Frames.h"
#include "Glyphs.h"
#include "SelectorLink.h"
#include "ui_ExtdPanelFrame.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

struct tSelector
{
    QToolButton *Expander;
    QListWidget *List;
};

std::array<tSelector, 3> Selectors(Ui::TMainWindow *ui)
{
    return {{{ui->eBirthplanet, ui->cBirthplanet},
             {ui->eTransitPlanet, ui->cTransitPlanet},
             {ui->eMidpointPlanet, ui->cMidpointPlanet}}};
}

// Every entry readable in its cell: fourteen cells a row, an entry wrapped onto at most two
// lines, no word cut, in the largest font (down to 6 points) for which the longest entry of
// the list fits. Each item is exactly one cell, so its highlight stays in its column.
void FitEntries(QListWidget *list)
{
    constexpr int kColumns = 14, kPad = 4, kMinPoints = 6;
    const int frame = list->frameWidth();
    // The view wraps before a cell that would touch its right edge: one pixel to spare.
    const int cellW = (list->width() - 2 * frame - 1) / kColumns;
    if (cellW <= 2 * kPad || list->count() == 0)
        return;
    QFont font = list->font();
    font.setPointSizeF(qMax<qreal>(QFont().pointSizeF(), kMinPoints));
    const auto fits = [&](const QFont &f) {
        const QFontMetrics fm(f);
        const int textW = cellW - 2 * kPad;
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > textW)
                    return false;
            const QRect r = fm.boundingRect(QRect(0, 0, textW, 1000), Qt::TextWordWrap | Qt::AlignHCenter, text);
            if (r.height() > 2 * fm.lineSpacing())
                return false;
        }
        return true;
    };
    while (font.pointSizeF() > kMinPoints && !fits(font))
        font.setPointSizeF(font.pointSizeF() - 0.5);
    const int cellH = 2 * QFontMetrics(font).lineSpacing() + 2 * kPad;
    list->setFont(font);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setGridSize(QSize(cellW, cellH));
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setSizeHint(QSize(cellW, cellH));
        list->item(i)->setTextAlignment(Qt::AlignCenter);
    }
    const int rows = (list->count() + kColumns - 1) / kColumns;
    list->resize(list->width(), rows * cellH + 2 * frame);
}

void SetOpen(const tSelector &s, bool open)
{
    if (open)
        FitEntries(s.List);
    {
        const QSignalBlocker block(s.Expander);
        s.Expander->setChecked(open);
    }
    s.List->setVisible(open);
    if (open)
        s.List->raise();
}

// Selects an entry as the program (not the user) does: no change event, the caption
// follows. False when there is no such entry.
bool SelectEntry(const tSelector &s, int entry)
{
    if (entry < 0 || entry >= s.List->count())
        return false;
    {
        const QSignalBlocker block(s.List);
        s.List->setCurrentRow(entry);
    }
    s.Expander->setText(s.List->item(entry)->text());
    return true;
}

// A glyph row: the symbol-font characters stay the label's data, the label shows them
// as the symbols the installed fonts can draw.
void SetGlyphRow(QLabel *label, const QString &glyphs)
{
    if (!label)
        return;
    label->setProperty("glyphs", glyphs);
    label->setText(GlyphText(glyphs, tGlyphFont::Symbol));
}

} // namespace

void TMainWindow::ConnectSelectors()
{
    const auto sel = Selectors(ui);
    connect(ui->eBirthplanet, &QToolButton::clicked, this, [this] { eBirthPlanetClick(); });
    connect(ui->eTransitPlanet, &QToolButton::clicked, this, [this] { eTransitPlanetClick(); });
    connect(ui->eMidpointPlanet, &QToolButton::clicked, this, [this] { eMidpointPlanetClick(); });
    connect(ui->cBirthplanet, &QListWidget::currentRowChanged, this, [this] { cBirthPlanetChange(); });
    connect(ui->cTransitPlanet, &QListWidget::currentRowChanged, this, [this] { cTransitPlanetChange(); });
    connect(ui->cMidpointPlanet, &QListWidget::currentRowChanged, this, [this] { cMidpointPlanetChange(); });
    // Clicking the entry that is already selected changes nothing but still closes the list.
    for (const tSelector &s : sel)
        connect(s.List, &QListWidget::itemClicked, this, [s] { SetOpen(s, false); });

    for (TExtdPanelFrame *cf : {CFOne, CFTwo, CFComp})
        for (QLabel *l : {cf->ui->l1MultPlanets, cf->ui->l2MultPlanets}) {
            l->setTextFormat(Qt::PlainText);
            l->setFont(GlyphFont(SymbolFontFamily, 16));
        }
}

// ---------------------------------------------------------------------------------------------
// Expanders

static void ToggleSelector(TMainWindow &w, int which)
{
    const auto sel = Selectors(w.ui);
    const bool open = sel[which].List->isHidden();
    if (w.HideHint)
        w.HideHint();
    for (int i = 0; i < 3; ++i)
        SetOpen(sel[i], i == which && open);
}

void TMainWindow::eBirthPlanetClick()
{
    ToggleSelector(*this, 0);
}

void TMainWindow::eTransitPlanetClick()
{
    ToggleSelector(*this, 1);
}

void TMainWindow::eMidpointPlanetClick()
{
    ToggleSelector(*this, 2);
}

static void SelectorChanged(TMainWindow &w, int which)
{
    const tSelector s = Selectors(w.ui)[which];
    // While the entries are replaced nothing is selected: the caption stays.
    const QListWidgetItem *item = s.List->currentItem();
    if (s.List->currentRow() < 0 || !item)
        return;
    s.Expander->setText(item->text());
    SetOpen(s, false);
}

void TMainWindow::cBirthPlanetChange()
{
    SelectorChanged(*this, 0);
}

void TMainWindow::cTransitPlanetChange()
{
    SelectorChanged(*this, 1);
}

void TMainWindow::cMidpointPlanetChange()
{
    SelectorChanged(*this, 2);
}

// ---------------------------------------------------------------------------------------------
// Links

void TMainWindow::TreeClick(QObject *sender, const QString &anchor)
{
    if (CalcBusy)
        return;
    // The anchors are written by the glyph placement; anything else is ignored.
    bool ok = false;
    const tSelectorLink link = tSelectorLink::FromNumber(anchor.trimmed().toInt(&ok));
    // A body in none of the lists has a link that picks nothing.
    if (!ok || (link.List == tSelectorLink::tList::Transit && link.Row == NotInList))
        return;
    const auto sel = Selectors(ui);
    switch (link.List) {
    case tSelectorLink::tList::Transit:
        if (!SelectEntry(sel[1], link.Row))
            return;
        break;
    case tSelectorLink::tList::Birth:
        if (!SelectEntry(sel[0], link.Row))
            return;
        break;
    case tSelectorLink::tList::BirthAndMidpoint:
        if (link.Row >= sel[0].List->count() || link.MidpointRow >= sel[2].List->count())
            return;
        SelectEntry(sel[0], link.Row);
        SelectEntry(sel[2], link.MidpointRow);
        break;
    }
    if (MundaneTag == 1)
        button_mundaneClick();
    if (link.List == tSelectorLink::tList::BirthAndMidpoint)
        RefreshAll(sender);
}

// ---------------------------------------------------------------------------------------------
// Multiple-aspect glyph rows

QString TMainWindow::GetSingleCharGlyph(int position)
{
    if (position < 1 || position > int(ChartBodies.size()))
        return {};
    const QString glyph = GetPlanetGlyph(ChartBodies[size_t(position - 1)]);
    return glyph.size() > 1 ? QStringLiteral("!! ") : glyph;
}

void TMainWindow::SelectPlanets(int code, tPlanetSet &set, QLabel *label1, bool synastry, QLabel *label2)
{
    if (code >= 0 && code < int(set.size()))
        set.flip(size_t(code));
    QString own;
    for (int p = 1; p <= 22; ++p)
        if (set.test(size_t(p))) {
            own += GetSingleCharGlyph(p);
            if (!synastry)
                own += u' ';
        }
    SetGlyphRow(label1, own);
    QString other;
    if (synastry)
        for (int p = 1; p <= 22; ++p)
            if (set.test(size_t(tLabelTag{1, p}.Number())))
                other += GetSingleCharGlyph(p);
    SetGlyphRow(label2, other);
}
