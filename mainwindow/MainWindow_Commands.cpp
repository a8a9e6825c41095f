// The commands that (re)compute charts: the chart-type, composite and list buttons, the
// shared refresh, the view switches of the wheels, the aspect choices and the multiple
// aspect mode. Every command that changes a chart does nothing while a list search runs.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "BodyCodes.h"
#include "Frames.h"
#include "LangData.h"
#include "Messages.h"
#include "ui_ButtonsFrame.h"
#include "ui_ExtdPanelFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

bool IsEvent(const TInputPanelFrame *panel)
{
    return panel->ui->lb_kind->currentRow() == KindEvent;
}

// The chart kind a type button stands for (its tag): 0 radix, 1 progression,
// 2 transits and progressions, 3 solar-arc directions.
int KindOf(const QObject *sender)
{
    return sender ? qBound(0, sender->property("tag").toInt(), 3) : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Wiring

void TMainWindow::ConnectCalcCommands()
{
    if (!DrawCtx)
        DrawCtx = std::make_unique<tDrawContext>();

    // The type buttons carry their chart kind as tag.
    for (TButtonsFrame *bf : {BFOne, BFTwo}) {
        const bool isOne = bf == BFOne;
        int kind = 0;
        for (QToolButton *b : {bf->ui->ButtonRadix, bf->ui->ButtonProgr, bf->ui->ButtonTrPr, bf->ui->ButtonDir}) {
            b->setProperty("tag", kind++);
            connect(b, &QToolButton::clicked, this, [this, b, isOne] {
                if (isOne)
                    OneCalcClick(b);
                else
                    TwoCalcClick(b);
            });
        }
        QToolButton *list = bf->ui->ButtonList;
        connect(list, &QToolButton::clicked, this, [this, list] { ListCalcClick(list); });
    }
    connect(ui->BFComp_ButtonRadix, &QToolButton::clicked, this,
            [this] { CompCalcClick(ui->BFComp_ButtonRadix); });
    connect(ui->BFComp_ButtonList, &QToolButton::clicked, this,
            [this] { ListCalcClick(ui->BFComp_ButtonList); });

    // View switches: each button shows whether its view is the one shown.
    const struct {
        QToolButton *Radix, *Aspects, *Dignity;
        void (TMainWindow::*Click)(QObject *);
    } views[] = {
        {ui->ShowRadixOne, ui->ShowAspectsOne, ui->ShowDignityOne, &TMainWindow::WheelSpaceOneClick},
        {ui->ShowRadixTwo, ui->ShowAspectsTwo, ui->ShowDignityTwo, &TMainWindow::WheelSpaceTwoClick},
        {ui->ShowRadixComp, ui->ShowAspectsComp, ui->ShowDignityComp, &TMainWindow::WheelSpaceCompClick},
    };
    for (const auto &v : views)
        for (QToolButton *b : {v.Radix, v.Aspects, v.Dignity}) {
            b->setCheckable(true);
            b->setChecked(b == v.Radix);
            const auto click = v.Click;
            connect(b, &QToolButton::clicked, this, [this, b, click] { (this->*click)(b); });
        }

    // Aspect choices and the rulership switches redraw the chart on display.
    for (TExtdPanelFrame *cf : {CFOne, CFTwo, CFComp}) {
        auto *c = cf->ui;
        for (QCheckBox *box : {c->cgAspects_0, c->cgAspects_1, c->cgAspects_2, c->cgAspects_3,
                               c->cgHarmonics_0, c->cgHarmonics_1, c->cgHarmonics_2})
            connect(box, &QCheckBox::clicked, this, [this] { cgAHClick(); });
        connect(c->cbShowAspectsToMinors, &QCheckBox::clicked, this, [this] { cbAHClick(); });
        connect(c->cbShowMultipleAspects, &QCheckBox::clicked, this,
                [this] { cbShowMultipleAspectsChange(); });
    }
    for (QRadioButton *r : {ui->RulerSwitchOne_0, ui->RulerSwitchOne_1, ui->RulerSwitchTwo_0,
                            ui->RulerSwitchTwo_1, ui->RulerSwitchComp_0, ui->RulerSwitchComp_1})
        connect(r, &QRadioButton::clicked, this, [this] { cgAHClick(); });

    // After "now" has filled a panel: the chart's relocations and events go, its input
    // bar opens alone, and every chart is computed again.
    CalculateCharts = [this](tOneTwoCo space) {
        ClearRelocAndEvents(space == two ? two : one);
        if (space == two)
            OnlyInputBarTwo(false);
        else
            OnlyInputBarOne(false);
        RefreshAll(nullptr);
    };
    ShowPlanetLabels = [this](ChartSpace &space, bool show, bool showRing) {
        SetPlanetLabelsVisible(space, show, showRing);
    };
    // A space whose drawing waits is drawn as its tab comes into view, before any paint.
    connect(ui->MainPanel, &QTabWidget::currentChanged, this,
            [this] { EnsureSpaceDrawn(SpaceInView()); });
}

// ---------------------------------------------------------------------------------------------
// Refresh

void TMainWindow::RefreshAll(QObject *sender)
{
    CalcAll(sender ? 1 : 0, true, false, Comp.HasSyn);
    RefreshSyn();
    SetPlanetLabelsVisible(One, One.View == 0, One.HasSyn != 0);
    SetPlanetLabelsVisible(Two, Two.View == 0, Two.HasSyn != 0);
    SetPlanetLabelsVisible(Comp, Comp.View == 0, false);
}

void TMainWindow::RefreshSyn()
{
    // A wheel that shows the other chart as its outer ring is computed after it. The
    // calculation works on the shown tab, so the tab changes for it and comes back: the
    // user stays on the wheel the command came from (a held move button stays in view
    // and goes on stepping its own chart).
    QWidget *const shown = ui->MainPanel->currentWidget();
    if (ui->MainPanel->currentWidget() == ui->WheelOne && Two.HasSyn) {
        ui->MainPanel->setCurrentWidget(ui->WheelTwo);
        CalcAll(0, true, false, Comp.HasSyn);
    }
    if (ui->MainPanel->currentWidget() == ui->WheelTwo && One.HasSyn) {
        ui->MainPanel->setCurrentWidget(ui->WheelOne);
        CalcAll(0, true, false, Comp.HasSyn);
    }
    ui->MainPanel->setCurrentWidget(shown);
}

// ---------------------------------------------------------------------------------------------
// Chart-type, composite and list buttons

void TMainWindow::ChartTypeClick(tOneTwoCo space, QObject *sender)
{
    if (CalcBusy)
        return;
    if (HideHint)
        HideHint();
    ChartSpace &own = space == two ? Two : One;
    ChartSpace &other = space == two ? One : Two;
    const int kind = KindOf(sender);
    if (kind == 0) {
        own.CalcWhat = 0;
    } else {
        // A progression or direction needs one natal chart and one event chart; the
        // event chart is the one computed for its own moment from the other.
        const bool ownEvent = IsEvent(space == two ? IFTwo : IFOne);
        const bool otherEvent = IsEvent(space == two ? IFOne : IFTwo);
        if (!ownEvent && otherEvent) {
            ui->MainPanel->setCurrentWidget(space == two ? ui->WheelOne : ui->WheelTwo);
            other.CalcWhat = kind;
        } else if (ownEvent && !otherEvent) {
            own.CalcWhat = kind;
        } else {
            MultilineMessage(QStringLiteral("Err13"), 3);
        }
    }
    RefreshAll(sender);
}

void TMainWindow::OneCalcClick(QObject *sender)
{
    ChartTypeClick(one, sender);
}

void TMainWindow::TwoCalcClick(QObject *sender)
{
    ChartTypeClick(two, sender);
}

void TMainWindow::CompCalcClick(QObject *sender)
{
    if (CalcBusy)
        return;
    if (HideHint)
        HideHint();
    RefreshAll(sender);
}

void TMainWindow::ListCalcClick(QObject *sender)
{
    if (CalcBusy)
        return;
    if (HideHint)
        HideHint();
    // The list of an event chart is computed in the natal chart's wheel.
    const bool oneEvent = IsEvent(IFOne), twoEvent = IsEvent(IFTwo);
    if (sender == BFOne->ui->ButtonList && oneEvent && !twoEvent)
        ui->MainPanel->setCurrentWidget(ui->WheelTwo);
    else if (sender == BFTwo->ui->ButtonList && twoEvent && !oneEvent)
        ui->MainPanel->setCurrentWidget(ui->WheelOne);

    const int birthItem = qMax(0, ui->cBirthplanet->currentRow());
    const int birthCode = birthItem + 1 < int(BirthPlanetCodes.size())
                              ? BirthPlanetCodes[size_t(birthItem + 1)]
                              : -1;
    if (birthCode != cSabianSymbols) {
        const tOneTwoCo space = ActiveSpace();
        BigListBar(space == one   ? static_cast<QAbstractButton *>(ui->ShowListBarOne)
                           : space == two ? static_cast<QAbstractButton *>(ui->ShowListBarTwo)
                                          : static_cast<QAbstractButton *>(ui->ShowListBarComp));
    }
    CalcAll(1, false, false, Comp.HasSyn);
    RefreshSyn();
}

// ---------------------------------------------------------------------------------------------
// View switches

// Shows view `view` (0 wheel, 1 aspect layer, 2 dignity table) of a wheel: the layer, the
// buttons that belong to it and the planet labels (only over the wheel).
static void SwitchView(TMainWindow &w, ChartSpace &s, int view)
{
    auto *ui = w.ui;
    w.EnsureSpaceDrawn(s.Space);
    s.View = view;
    QToolButton *radix = ui->ShowRadixOne, *aspects = ui->ShowAspectsOne, *dignity = ui->ShowDignityOne;
    if (s.Space == two) {
        radix = ui->ShowRadixTwo;
        aspects = ui->ShowAspectsTwo;
        dignity = ui->ShowDignityTwo;
    } else if (s.Space == co) {
        radix = ui->ShowRadixComp;
        aspects = ui->ShowAspectsComp;
        dignity = ui->ShowDignityComp;
    }
    radix->setChecked(view == 0);
    aspects->setChecked(view == 1);
    dignity->setChecked(view == 2);
    w.ShowLayers(s);

    const bool wheel = view == 0;
    s.RulerSwitch->setVisible(view == 2);
    if (s.Space == co) {
        for (QWidget *b : {static_cast<QWidget *>(ui->SynButtonCompOne), static_cast<QWidget *>(ui->SynButtonCompTwo),
                           static_cast<QWidget *>(ui->LockComp), static_cast<QWidget *>(ui->CopyWheelComp)})
            b->setVisible(wheel);
        if (wheel) {
            const QSignalBlocker block(ui->LockComp);
            ui->LockComp->setChecked(w.CompositeLocked);
        }
        w.SetPlanetLabelsVisible(s, wheel, false);
        return;
    }
    const bool isOne = s.Space == one;
    for (QWidget *b : {static_cast<QWidget *>(isOne ? ui->SynButtonOne : ui->SynButtonTwo),
                       static_cast<QWidget *>(isOne ? ui->CopyWheelOne : ui->CopyWheelTwo),
                       static_cast<QWidget *>(isOne ? ui->ShowGeoOne : ui->ShowGeoTwo),
                       static_cast<QWidget *>(isOne ? ui->ShowMoveButtonsOne : ui->ShowMoveButtonsTwo)})
        b->setVisible(wheel);
    if (isOne)
        w.HideMoveButtonsOneClick();
    else
        w.HideMoveButtonsTwoClick();
    w.SetPlanetLabelsVisible(s, wheel, s.HasSyn != 0);
}

static int ViewOfSender(const QObject *sender, const QObject *aspects, const QObject *dignity)
{
    return sender == aspects ? 1 : sender == dignity ? 2 : 0;
}

void TMainWindow::WheelSpaceOneClick(QObject *sender)
{
    SwitchView(*this, One, ViewOfSender(sender, ui->ShowAspectsOne, ui->ShowDignityOne));
}

void TMainWindow::WheelSpaceTwoClick(QObject *sender)
{
    SwitchView(*this, Two, ViewOfSender(sender, ui->ShowAspectsTwo, ui->ShowDignityTwo));
}

void TMainWindow::WheelSpaceCompClick(QObject *sender)
{
    SwitchView(*this, Comp, ViewOfSender(sender, ui->ShowAspectsComp, ui->ShowDignityComp));
}

// ---------------------------------------------------------------------------------------------
// Aspect choices

void TMainWindow::cgAHClick()
{
    if (CalcBusy)
        return;
    CalcAll(0, true, false, Comp.HasSyn);
}

void TMainWindow::cbAHClick()
{
    if (CalcBusy)
        return;
    CalcAll(0, true, false, Comp.HasSyn);
}

void TMainWindow::cbShowMultipleAspectsChange()
{
    ChartSpace &s = Space(ActiveSpace());
    auto *c = s.CF->ui;
    if (CalcBusy) {
        // The mode cannot change now: the box goes back to the mode in force.
        const QSignalBlocker block(c->cbShowMultipleAspects);
        c->cbShowMultipleAspects->setChecked(s.SelPlanet.IsSet());
        return;
    }
    const bool on = c->cbShowMultipleAspects->isChecked();
    for (QWidget *box : {static_cast<QWidget *>(c->cgAspects), static_cast<QWidget *>(c->cbShowAspectsToMinors),
                         static_cast<QWidget *>(c->cgHarmonics)})
        box->setVisible(!on);
    if (on) {
        s.SelPlanetSet.reset();
        c->l1MultPlanets->clear();
        c->l2MultPlanets->clear();
        s.SelPlanet = tBodySelection::Set();
    } else {
        s.SelPlanet = tBodySelection();
    }
    c->l1MultPlanets->setVisible(on);
    c->l2MultPlanets->setVisible(on);
    CalcAll(0, true, false, Comp.HasSyn);
}
