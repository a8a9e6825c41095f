// The synastry rings of charts One, Two and the composite, the composite lock's use by
// the Davison command, and the Davison chart written into chart One or Two.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "BodyCodes.h"
#include "ChartInput.h"
#include "Frames.h"
#include "LangData.h"
#include "ui_CompPanelFrame.h"
#include "ui_ExtdPanelFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

void SetCheckedQuietly(QAbstractButton *button, bool checked)
{
    const QSignalBlocker block(button);
    button->setChecked(checked);
}

bool IsEvent(const TInputPanelFrame *panel)
{
    return panel->ui->lb_kind->currentRow() == KindEvent;
}

} // namespace

void TMainWindow::ConnectSynastry()
{
    connect(ui->SynButtonOne, &QAbstractButton::clicked, this, [this] { SynButtonOneClick(); });
    connect(ui->SynButtonTwo, &QAbstractButton::clicked, this, [this] { SynButtonTwoClick(); });
    connect(ui->SynButtonCompOne, &QAbstractButton::clicked, this, [this] { SynButtonCompOneClick(); });
    connect(ui->SynButtonCompTwo, &QAbstractButton::clicked, this, [this] { SynButtonCompTwoClick(); });
    connect(IFComp->ui->ButtonGen1, &QAbstractButton::clicked, this, [this] { comp_button_gen1Click(); });
    connect(IFComp->ui->ButtonGen2, &QAbstractButton::clicked, this, [this] { comp_button_gen2Click(); });
}

// ---------------------------------------------------------------------------------------------
// Synastry rings

// The synastry buttons are pressed exactly while their ring is shown.
static void SyncSynButtons(TMainWindow &w)
{
    SetCheckedQuietly(w.ui->SynButtonOne, w.OneHasSyn());
    SetCheckedQuietly(w.ui->SynButtonTwo, w.TwoHasSyn());
    SetCheckedQuietly(w.ui->SynButtonCompOne, w.CompHasSyn() == 1);
    SetCheckedQuietly(w.ui->SynButtonCompTwo, w.CompHasSyn() == 2);
}

// With a second ring the glyphs of the chosen bodies stand in two rows, one per ring.
static void ShowSelectionRows(TMainWindow &w, ChartSpace &space, bool synastry)
{
    if (!space.CF)
        return;
    QLabel *l1 = space.CF->ui->l1MultPlanets, *l2 = space.CF->ui->l2MultPlanets;
    if (space.SelPlanet.IsSet())
        w.SelectPlanets(-1, space.SelPlanetSet, l1, synastry, l2);
    l1->setWordWrap(!synastry);
}

static void ChartSynastry(TMainWindow &w, tOneTwoCo which)
{
    ChartSpace &own = w.Space(which);
    const bool ownEvent = IsEvent(which == one ? w.IFOne : w.IFTwo);
    const bool otherEvent = IsEvent(which == one ? w.IFTwo : w.IFOne);
    if (w.CalcBusy) {
        SyncSynButtons(w);
        return;
    }
    // An event is shown around the birth chart, not the other way round.
    if (ownEvent && !otherEvent && own.HasSyn == 0) {
        w.ui->MainPanel->setCurrentWidget(which == one ? w.ui->WheelTwo : w.ui->WheelOne);
        const bool otherHasSyn = which == one ? w.TwoHasSyn() : w.OneHasSyn();
        if (!otherHasSyn) {
            if (which == one)
                w.SynButtonTwoClick();
            else
                w.SynButtonOneClick();
        }
        SyncSynButtons(w);
        return;
    }
    own.HasSyn = own.HasSyn ? 0 : 1;
    ShowSelectionRows(w, own, own.HasSyn != 0);
    SyncSynButtons(w);
    w.CalcAll(0, true, true, w.CompHasSyn());
}

void TMainWindow::SynButtonOneClick()
{
    ChartSynastry(*this, one);
}

void TMainWindow::SynButtonTwoClick()
{
    ChartSynastry(*this, two);
}

static void CompSynastry(TMainWindow &w, int value)
{
    if (w.CalcBusy) {
        SyncSynButtons(w);
        return;
    }
    w.Comp.HasSyn = w.Comp.HasSyn == value ? 0 : value;
    ShowSelectionRows(w, w.Comp, w.Comp.HasSyn != 0);
    SyncSynButtons(w);
    w.CalcAll(0, true, false, w.CompHasSyn());
}

void TMainWindow::SynButtonCompOneClick()
{
    CompSynastry(*this, 1);
}

void TMainWindow::SynButtonCompTwoClick()
{
    CompSynastry(*this, 2);
}

// ---------------------------------------------------------------------------------------------
// Davison chart

static void GenerateDavison(TMainWindow &w, tOneTwoCo target)
{
    if (w.CalcBusy)
        return;
    const auto *comp = w.IFComp->ui;
    // Without a computed composite the panel holds no moment: nothing to generate.
    if (comp->date->text().trimmed().isEmpty() || comp->lon->text().trimmed().isEmpty()
        || comp->lat->text().trimmed().isEmpty())
        return;

    TInputPanelFrame *panel = target == one ? w.IFOne : w.IFTwo;
    ChartSpace &space = w.Space(target);
    w.ui->MainPanel->setCurrentWidget(target == one ? w.ui->WheelOne : w.ui->WheelTwo);
    if (w.AbortIfNotSaved(false))
        return;

    // Both names before one of them is replaced.
    const QString comment = w.IFOne->ui->person->text() + QStringLiteral(" / ") + w.IFTwo->ui->person->text();
    auto *p = panel->ui;
    // The date keeps the composite panel's calendar mark: a Davison moment before the
    // calendar reform is a Gregorian date and must not be read as a Julian one.
    p->date->setText(comp->date->text());
    p->time->setText(comp->time->text());
    p->tz->setText(comp->tz->text());
    p->lon->setText(comp->lon->text());
    p->lat->setText(comp->lat->text());
    p->place->setText(GetTrans(QStringLiteral("Calc")));
    p->via->clear();
    p->Comment->setPlainText(comment);
    p->person->setText(GetTrans(QStringLiteral("Davison")));
    {
        const QSignalBlocker block(p->lb_kind);
        p->lb_kind->setCurrentRow(4);
    }
    p->tzname->clear();
    p->country->clear();

    w.SetDST(0, p->button_dst);
    panel->SourceState = 0;
    w.SetSource(p->button_source);
    space.CalcWhat = 0;

    w.ClearRelocAndEvents(target);

    if (target == one)
        w.one_Change();
    else
        w.two_Change();

    // The composite stays on the two charts it was made of.
    SetCheckedQuietly(w.ui->LockComp, true);
    w.LockCompClick();
    w.CompositeLocked = true;

    w.RefreshAll(nullptr);
}

void TMainWindow::comp_button_gen1Click()
{
    GenerateDavison(*this, one);
}

void TMainWindow::comp_button_gen2Click()
{
    GenerateDavison(*this, two);
}
