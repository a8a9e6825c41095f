// The window side of one chart calculation: the panels and selectors are read into a
// request, the widget-free calculation runs, its corrections are written back, the chart
// space (and the composite) is drawn into its layers and shown, and only then are the
// calculation's messages shown. A dialog inside the calculation would run a nested event
// loop while the space's lists and layers are half new.

#include "MainWindow.h"
#include "GeoForm.h"
#include "ui_MainWindow.h"

#include "BodyCodes.h"
#include "Aspects.h"
#include "DignityTable.h"
#include "Ephemeris.h"
#include "Drawing.h"
#include "Frames.h"
#include "InputChecks.h"
#include "LangData.h"
#include "Messages.h"
#include "Midpoints.h"
#include "MoonPhase.h"
#include "Planets.h"
#include "ui_CompPanelFrame.h"
#include "ui_ExtdPanelFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QSignalBlocker>

#include <vector>

namespace {

// The texts of an input panel and its relocation panel.
tPanelTexts ReadPanel(TInputPanelFrame *in, TSecondPanelFrame *second)
{
    tPanelTexts p = MomentTexts(in);
    p.Person = in->ui->person->text();
    p.Kind = in->ui->lb_kind->currentRow();
    if (second) {
        p.RelocOn = second->ui->button_relocon->isChecked();
        p.RelocLon = second->ui->lon_reloc->text();
        p.RelocLat = second->ui->lat_reloc->text();
    }
    return p;
}

int SelectorItem(const QListWidget *list)
{
    return qMax(0, list->currentRow());
}

// Writes a selector's item as data (no change handler runs) and shows it in the expander.
void WriteSelector(QListWidget *list, QAbstractButton *expander, int item)
{
    {
        const QSignalBlocker block(list);
        list->setCurrentRow(item);
    }
    if (const QListWidgetItem *it = list->item(item))
        expander->setText(it->text());
}

void SetTextQuietly(QLineEdit *edit, const QString &text)
{
    if (edit->text() == text)
        return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

// Colour of the second ring's bodies: progressed, directed, or the partner's red.
QRgb RingColor(const tPlanetList *list)
{
    if (!list)
        return clBlack;
    if (list->size() > 8 && (*list)[8]) {
        if ((*list)[8]->Progressed)
            return clGreen;
        if ((*list)[8]->Directed)
            return clBlue;
    }
    return clRed;
}

QRgb BodyColor(const tPlanet &p, QRgb plain)
{
    return p.Progressed ? clGreen : p.Directed ? clBlue : plain;
}

tMidpointSel ToSelection(const tMidpoints &mp)
{
    tMidpointSel s;
    s.mpPos = mp.mpPos;
    s.mpZod = mp.mpZod;
    s.mpString = mp.mpString;
    return s;
}

void ApplyMidpoint(tMidpointSel &target, tMidpointUpdate update, const tMidpoints &mp)
{
    switch (update) {
    case tMidpointUpdate::Keep: break;
    case tMidpointUpdate::Set: target = ToSelection(mp); break;
    case tMidpointUpdate::ClearString: target.mpString.clear(); break;
    }
}

int OrbOf(const QLineEdit *edit, int fallback)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok && v >= 0 ? v : fallback;
}

// The bodies of one list on one ring. The own ring takes every entry (cusps draw nothing),
// the second ring entries 0 to 28: the bodies, the ascendant, the cusps and the midheaven
// of a sorted list. The midpoints a body's hint names are those of the wheel's own chart,
// also for the other chart's bodies on the second ring.
void WriteBodies(tDrawContext &dc, const tPlanetList &list, int ring, bool aspectsShown,
                 bool timeUnknown, QRgb plain, bool print)
{
    const tPlanetList *midpointList = ring == 0 || !dc.PlanetList ? &list : dc.PlanetList;
    const size_t n = ring == 0 ? list.size() : qMin(list.size(), size_t(29));
    for (size_t i = 0; i < n; ++i) {
        if (!list[i])
            continue;
        const tPlanet &p = *list[i];
        const bool mc = p.PlanetNo == cMidheaven;
        const double lon = mc ? p.MCPos : p.PlanetPos;
        WritePlanet(dc, {.Body = p.PlanetNo, .Angle = RoundHalfEven(lon - dc.WheelOffset),
                         .List = midpointList, .Lon = lon, .Decl = p.PlanetDecl,
                         .Speed = mc ? -1 : p.Speed, .RelSpeed = mc ? -1 : p.RelSpeed,
                         .Ring = ring, .Valid = p.Valid, .TimeUnknown = timeUnknown,
                         .Retrograde = p.Retrograde, .OutOfBounds = p.OutOfBounds,
                         .Color = BodyColor(p, plain), .AspectsShown = aspectsShown,
                         .Print = print});
    }
}

// The dignity rows: the ten bodies Sun to Pluto and Ceres' slot (entries 0 to 10), the
// true node, the south node opposite it and, with a birth time, the two axes.
void WriteDignityRows(tDrawContext &dc, const tPlanetList &list, bool night, bool timeUnknown)
{
    const int mode = dc.Space.RulerMode;
    for (int i = 0; i <= 10 && size_t(i) < list.size(); ++i)
        if (list[size_t(i)])
            WriteDignity(dc, i, list[size_t(i)]->PlanetNo, list[size_t(i)]->PlanetPos, list,
                         night, mode);
    if (list.size() > 17 && list[17]) {
        const tPlanet &node = *list[17];
        WriteDignity(dc, 11, node.PlanetNo, node.PlanetPos, list, night, mode);
        WriteDignity(dc, 12, cSouthNode, ReduceLon(node.PlanetPos + 180), list, night, mode);
    }
    if (timeUnknown)
        return;
    if (const tPlanet *asc = AxisEntry(list, cAscendant))
        WriteDignity(dc, 13, cAscendant, asc->PlanetPos, list, night, mode);
    if (const tPlanet *mc = AxisEntry(list, cMidheaven))
        WriteDignity(dc, 14, cMidheaven, mc->PlanetPos, list, night, mode);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Space of the active tab and the drawing's settings

tOneTwoCo TMainWindow::ActiveSpace() const
{
    QWidget *tab = FCalcTab ? FCalcTab : ui->MainPanel->currentWidget();
    if (tab == ui->WheelTwo)
        return two;
    if (tab == ui->WheelComp)
        return co;
    return one;
}

// The aspect choices, selection, midpoint and rulership of the space's own extended panel
// (also for the composite, whose frame must not follow chart One's boxes).
static tSpaceInputs SpaceInputsOf(const ChartSpace &s, QWidget *rulerModern)
{
    tSpaceInputs in;
    const auto *cf = s.CF->ui;
    in.cgAspects = {cf->cgAspects_0->isChecked(), cf->cgAspects_1->isChecked(),
                    cf->cgAspects_2->isChecked(), cf->cgAspects_3->isChecked()};
    in.cgHarmonics = {cf->cgHarmonics_0->isChecked(), cf->cgHarmonics_1->isChecked(),
                      cf->cgHarmonics_2->isChecked()};
    in.cbShowAspectsToMinors = cf->cbShowAspectsToMinors->isChecked();
    in.SelPlanet = s.SelPlanet;
    in.SelPlanetSet = s.SelPlanetSet;
    in.Midpoints = s.Midpoints;
    const auto *modern = qobject_cast<const QAbstractButton *>(rulerModern);
    in.RulerMode = modern && modern->isChecked() ? 1 : 0;
    return in;
}

// The settings every drawing of this window reads, from the preference controls.
static void FillDrawSettings(TMainWindow &w, tDrawContext &dc, int compSyn)
{
    auto *ui = w.ui;
    dc.rgColor = ui->rgColor_1->isChecked() ? 1 : 0;
    dc.iHouseSys = qMax(0, ui->def_combo_hsys->currentIndex());
    dc.MCString = w.Languages.MCString;
    dc.PlanetWeights = w.PlanetWeights;
    dc.SabianList = w.Languages.SabiansEnabled ? w.Languages.SabianList : QStringList();
    dc.cgShowMinors = {ui->cgShowMinors_0->isChecked(), ui->cgShowMinors_1->isChecked(),
                       ui->cgShowMinors_2->isChecked(), ui->cgShowMinors_3->isChecked(),
                       ui->cgShowMinors_4->isChecked(), ui->cgShowMinors_5->isChecked()};
    dc.se4 = OrbOf(ui->se4, 10);
    dc.se8 = OrbOf(ui->se8, 4);
    dc.se3 = OrbOf(ui->se3, 10);
    dc.seQ = OrbOf(ui->seQ, 4);
    dc.seH = OrbOf(ui->seH, 2);
    const std::array<std::pair<TInputPanelFrame *, TSecondPanelFrame *>, 2> panels = {
        std::pair{w.IFOne, w.SFOne}, std::pair{w.IFTwo, w.SFTwo}};
    for (size_t i = 0; i < 2; ++i) {
        dc.Charts[i].person = panels[i].first->ui->person->text();
        dc.Charts[i].relocated = panels[i].second->ui->button_relocon->isChecked();
        dc.Charts[i].place_reloc = panels[i].second->ui->place_reloc->text();
    }
    dc.OneHasSyn = w.One.HasSyn != 0;
    dc.TwoHasSyn = w.Two.HasSyn != 0;
    dc.CompHasSyn = compSyn;
}

// The "modern" button of the space's rulership switch.
static QWidget *ModernRulerSwitch(TMainWindow &w, tOneTwoCo space)
{
    return space == one   ? static_cast<QWidget *>(w.ui->RulerSwitchOne_1)
           : space == two ? static_cast<QWidget *>(w.ui->RulerSwitchTwo_1)
                          : static_cast<QWidget *>(w.ui->RulerSwitchComp_1);
}

// The list of the composite's outer ring: chart One's (1), chart Two's (2) or none (0).
static const tPlanetList *CompRingList(const TMainWindow &w, int compSyn)
{
    return compSyn == 1 ? w.One.PlanetList.get() : compSyn > 1 ? w.Two.PlanetList.get() : nullptr;
}

// Clears the hint texts of the space's 44 labels (a label without a hint never shows).
static void ResetLabels(ChartSpace &s)
{
    for (auto &ring : s.lPlanets)
        for (tHintLabel *label : ring)
            if (label)
                label->FHintText.clear();
}

// ---------------------------------------------------------------------------------------------
// Drawing of a calculated space

namespace {

// What the drawing of one space needs beyond the context's settings.
struct tSpaceDraw
{
    tOneTwoCo Which = one;               // chart One, chart Two or the composite
    tPlanetList *List = nullptr;         // the space's own bodies
    const tPlanetList *Second = nullptr; // the other chart (outer ring, synastry aspects)
    bool HasSecond = false;              // the outer ring is shown
    bool TimeUnknown = false;
    bool SecondUnknown = false;
    bool Night = false;
    bool Midpoint = false;               // a midpoint body is chosen
    tMidpointSel Midpoints;
    thouses Cusps{};
    bool Print = false;                  // print measures; no dignity rows
};

} // namespace

// Wheel frame, midpoint star or Moon phase, aspects, own bodies, outer ring, midpoint
// marker and dignity rows of one space into the layers the context points at. The
// composite draws no Moon phase; it (and every printed page) writes its marker before the
// outer ring. A printed page has no dignity table.
static void DrawSpace(tDrawContext &dc, const tSpaceDraw &d)
{
    const tLayerPainting painting(dc);
    const bool composite = d.Which == co;
    const bool print = d.Print;
    dc.PlanetList = d.List;
    dc.hcusps = d.Cusps;
    dc.Space.TimeUnknown = d.TimeUnknown;
    // Printing passes black as the ring colour (it only colours the screen's titles).
    WriteWheel(dc, {.Which = d.Which, .SecondList = d.Second,
                    .RingColor = print ? clBlack : RingColor(d.Second), .HasSecondList = d.HasSecond,
                    .TimeUnknown = d.TimeUnknown, .SecondUnknown = d.SecondUnknown, .Print = print,
                    .KeepGreyLines = true});
    // In print the wheel took the cusps from the printed list itself.
    dc.WheelOffset = d.TimeUnknown ? 0.0 : dc.hcusps[1];

    if (d.Midpoint)
        WriteMidpointLines(dc, d.Midpoints, print);
    else if (!composite)
        WriteMoonPhase(dc, print);

    const tPlanetSet &selSet = dc.Space.SelPlanetSet;
    const tBodySelection selPlanet = dc.Space.SelPlanet;
    const bool synastry = d.HasSecond && d.Second;
    if (synastry)
        WriteAllAspects(dc, *d.Second, selPlanet, selSet, dc.WheelOffset, d.TimeUnknown, true,
                        d.SecondUnknown);
    else
        WriteAllAspects(dc, *d.List, selPlanet, selSet, dc.WheelOffset, d.TimeUnknown, false);

    const bool aspectsShown = CheckDrawAspects(dc.Space);
    WriteBodies(dc, *d.List, 0, aspectsShown, d.TimeUnknown, clBlack, print);
    const bool markerFirst = composite || print;
    if (markerFirst && d.Midpoint)
        WriteMidpointGlyph(dc, d.Midpoints, aspectsShown, print);
    if (synastry)
        WriteBodies(dc, *d.Second, 1, aspectsShown, d.SecondUnknown, clRed, print);
    if (!markerFirst && d.Midpoint)
        WriteMidpointGlyph(dc, d.Midpoints, aspectsShown, false);

    if (!print)
        WriteDignityRows(dc, *d.List, d.Night, d.TimeUnknown);
}

// Copies the hover labels the drawing placed into the space's label widgets: hint text,
// place (over chart One's wheel image, as every tab has its image there) and size.
static void ApplyPlanetLabels(TMainWindow &w, ChartSpace &s)
{
    const QPoint origin = w.ui->WheelSpaceOne->pos();
    for (int ring = 0; ring < 2; ++ring)
        for (int n = 1; n <= 22; ++n) {
            tHintLabel *label = s.lPlanets[size_t(ring)][size_t(n)];
            if (!label)
                continue;
            const tHintLabelRecord &rec = s.Layers.lPlanets[size_t(ring)][size_t(n)];
            if (!rec.Visible) {
                label->FHintText.clear();
                continue;
            }
            label->FHintText = rec.FHintText;
            label->setGeometry(QRect(origin + rec.Pos.toPoint(), rec.Size.toSize()));
        }
}

const tHintLabelRecord &TMainWindow::ContextLabel(const ChartSpace &s) const
{
    const tLabelTag tag = s.SelPlanet.Tag();
    if (s.SelPlanet.IsLabel() && tag.IsValid() && s.Layers.lPlanets[size_t(tag.Ring)][size_t(tag.Position)].Visible)
        return s.Layers.lPlanets[size_t(tag.Ring)][size_t(tag.Position)];
    return s.Layers.lPlanets[0][1];
}

// ---------------------------------------------------------------------------------------------
// The calculation

// A text the calculation needs cannot be read: the field's own check says so and marks it,
// as when the user leaves the field, and nothing is computed with it.
void TMainWindow::RefuseUnreadableInput(tOneTwoCo panel, const QString &field)
{
    QWidget *frame = field.endsWith(QLatin1String("_reloc"))
                         ? static_cast<QWidget *>(panel == two ? SFTwo : SFOne)
                         : static_cast<QWidget *>(panel == two ? IFTwo : IFOne);
    auto *edit = frame->findChild<QLineEdit *>(field);
    if (!edit)
        return;
    if (field == u"date")
        CheckIfValidDate(edit);
    else if (field == u"time")
        CheckIfValidTime(edit);
    else if (field == u"tz")
        CheckIfValidTimezone(edit);
    else
        CheckIfValidGeo(edit);
}

void TMainWindow::CalcAll(int mode, bool noLists, bool noComposite, int compSyn)
{
    ++CalcCount;
    if (!DrawCtx)
        DrawCtx = std::make_unique<tDrawContext>();

    const tOneTwoCo space = ActiveSpace();
    ChartSpace &cur = Space(space);
    PointAt(cur);

    // A second click on the same body clears the selection (not the multiple selection).
    if (cur.LastSelPlanet == cur.SelPlanet && !cur.SelPlanet.IsSet())
        cur.SelPlanet = tBodySelection();
    cur.LastSelPlanet = cur.SelPlanet;

    MarkJulianDate(space == two ? IFTwo : IFOne);
    WriteTypedCoordinates();

    const tCalcRequest req = CalcRequestOf(space, noLists, noComposite, compSyn);
    tCalcResult r = CalcChart(req);
    if (r.Refused) {
        RefuseUnreadableInput(r.RefusedPanel, r.RefusedField);
        return;
    }
    if (!r.FailureKey.isEmpty()) {
        // Nothing is drawn: the chart shown stays as it was, and the message names the cause.
        if (tMessageService *service = MessageService())
            service->Show(tMsgKind::Error, GetTrans(r.FailureKey) + QStringLiteral("\n\n") + r.FailureDetail);
        return;
    }
    TakeCalcResult(space, r);
    DrawCalculatedSpaces(space, r, noComposite, compSyn);
    PointAt(cur);
    ShowCalcOutcome(space, r, req.HouseSys);
    StartCalcLists(mode, space, r);
}

// A date of the Julian period in the panel read gets its calendar mark, as when the user
// leaves the field. What cannot be read stays as typed: the calculation refuses it.
void TMainWindow::MarkJulianDate(TInputPanelFrame *panel)
{
    const tCheckResult d = ::CheckIfValidDate(panel->ui->date->text());
    if (d.ok && d.changed && d.text != panel->ui->date->text())
        panel->ui->date->setText(d.text);
}

// What the calculation reads: the panels, the spaces' states and the selectors.
tCalcRequest TMainWindow::CalcRequestOf(tOneTwoCo space, bool noLists, bool noComposite,
                                        int compSyn)
{
    tCalcRequest req;
    req.Space = space;
    req.One = ReadPanel(IFOne, SFOne);
    req.Two = ReadPanel(IFTwo, SFTwo);
    req.OneUnknown = One.Unknown;
    req.TwoUnknown = Two.Unknown;
    req.CompUnknown = Comp.Unknown;
    req.CalcWhatOne = One.CalcWhat;
    req.CalcWhatTwo = Two.CalcWhat;
    req.BirthItem = SelectorItem(ui->cBirthplanet);
    req.TransitItem = SelectorItem(ui->cTransitPlanet);
    req.MidpointItem = SelectorItem(ui->cMidpointPlanet);
    req.Mundane = MundaneTag == 1;
    req.ShortOutput = ShortOutput;
    req.NoLists = noLists;
    req.NoComposite = noComposite;
    req.CompSyn = compSyn;
    req.HouseSys = qMax(0, ui->def_combo_hsys->currentIndex());
    req.Sidereal = ui->rgZodiacMode_1->isChecked();
    req.CompositeLocked = CompositeLocked;
    req.ListOne = One.PlanetList.get();
    req.ListTwo = Two.PlanetList.get();
    req.ListComp = Comp.PlanetList.get();
    req.SabianList = Languages.SabiansEnabled ? &Languages.SabianList : nullptr;
    return req;
}

// The result written back into the window, as data: no change handler may start a second
// calculation.
void TMainWindow::TakeCalcResult(tOneTwoCo space, tCalcResult &r)
{
    ChartSpace &cur = Space(space);
    LastCalcWork = r.Work;
    // The place of a solar eclipse found with the Moon: the map opens there next time.
    if (!r.EclipseLonText.isEmpty() && GeoForm)
        GeoForm->SetPlaceTexts(r.EclipseLonText, r.EclipseLatText);
    if (r.SelectorsChanged) {
        WriteSelector(ui->cBirthplanet, ui->eBirthplanet, r.BirthItem);
        WriteSelector(ui->cTransitPlanet, ui->eTransitPlanet, r.TransitItem);
        WriteSelector(ui->cMidpointPlanet, ui->eMidpointPlanet, r.MidpointItem);
    }
    One.CalcWhat = r.CalcWhatOne;
    Two.CalcWhat = r.CalcWhatTwo;
    if (r.PersonOneChanged)
        SetTextQuietly(IFOne->ui->person, r.PersonOne);
    if (r.PersonTwoChanged)
        SetTextQuietly(IFTwo->ui->person, r.PersonTwo);
    One.Unknown = r.OneUnknown;
    Two.Unknown = r.TwoUnknown;
    Comp.Unknown = r.CompUnknown;
    cur.ChartData = r.ChartData;
    cur.HouseSys = r.Work.iHouseSys;
    if (space != co)
        ApplyMidpoint(cur.Midpoints, r.MidpointUpdate, r.Midpoints);
    ApplyMidpoint(Comp.Midpoints, r.CompMidpointUpdate, r.CompMidpoints);

    ChartSpace &owner = Space(r.ListOwner);
    // The composite space computes chart One as radix; a progressed or directed chart One
    // keeps the list its wheel shows, which the other rings, the map and the hints read.
    if (space != co || r.CalcWhatOne == cwRadix)
        owner.PlanetList = std::move(r.List);
    if (r.CompositeBuilt)
        Comp.PlanetList = std::move(r.CompList);
    if (r.DavisonBuilt) {
        auto *c = IFComp->ui;
        c->laPerson1->setText(r.Davison.Person1);
        c->laPerson2->setText(r.Davison.Person2);
        SetTextQuietly(c->date, r.Davison.Date);
        SetTextQuietly(c->time, r.Davison.Time);
        SetTextQuietly(c->tz, r.Davison.TZ);
        SetTextQuietly(c->lon, r.Davison.Lon);
        SetTextQuietly(c->lat, r.Davison.Lat);
    }
}

// Drawing. The composite space draws only the composite: chart One's list is new but
// its wheel stays as it was. A space out of view is drawn when it comes into view or is
// read (EnsureSpaceDrawn), from its latest calculation: one that comes before that replaces
// the waiting drawing, so nothing is drawn for nothing and nothing stale is ever shown.
void TMainWindow::DrawCalculatedSpaces(tOneTwoCo space, const tCalcResult &r, bool noComposite,
                                       int compSyn)
{
    if (space != co) {
        ChartSpace &cur = Space(space);
        tScreenDraw d;
        d.HasSecond = cur.HasSyn != 0;
        d.CompSyn = compSyn;
        d.TimeUnknown = r.Work.TimeUnknown;
        d.SecondUnknown = r.OtherUnknown;
        d.Night = r.Work.Night;
        d.Midpoint = r.Work.MidpointCode >= 0;
        d.Midpoints = cur.Midpoints;
        d.Cusps = r.hcusps;
        cur.PendingDraw = d;
    }
    if (!noComposite && r.CompositeRan && Comp.PlanetList) {
        tScreenDraw d;
        d.HasSecond = compSyn > 0;
        d.CompSyn = compSyn;
        d.TimeUnknown = Comp.Unknown;
        // The ring's own flag: the chart it shows, not the chart just calculated.
        d.SecondUnknown = compSyn == 1 ? One.Unknown : Two.Unknown;
        d.Night = r.CompNight;
        d.Midpoint = r.Work.MidpointCode >= 0;
        d.Midpoints = Comp.Midpoints;
        d.Cusps = r.CompCusps;
        Comp.PendingDraw = d;
    }
    EnsureSpaceDrawn(SpaceInView());
}

tOneTwoCo TMainWindow::SpaceInView() const
{
    QWidget *tab = ui->MainPanel->currentWidget();
    if (tab == ui->WheelTwo)
        return two;
    if (tab == ui->WheelComp)
        return co;
    return one;
}

void TMainWindow::EnsureSpaceDrawn(tOneTwoCo space)
{
    ChartSpace &s = Space(space);
    if (!s.PendingDraw)
        return;
    const tScreenDraw d = *s.PendingDraw;
    s.PendingDraw.reset();
    // A chart cleared since its calculation has nothing to draw.
    if (s.PlanetList)
        DrawOnScreen(s, d);
}

void TMainWindow::DrawSpacesOutOfView()
{
    for (ChartSpace *s : {&Two, &Comp, &One})
        if (s->PendingDraw) {
            EnsureSpaceDrawn(s->Space);
            break;
        }
    // One space per pass: a click in between is not kept waiting for all of them.
    if (One.PendingDraw || Two.PendingDraw || Comp.PendingDraw)
        QMetaObject::invokeMethod(this, &TMainWindow::DrawSpacesOutOfView, Qt::QueuedConnection);
}

void TMainWindow::DrawOnScreen(ChartSpace &s, const tScreenDraw &draw)
{
    if (!DrawCtx)
        DrawCtx = std::make_unique<tDrawContext>();
    tDrawContext &dc = *DrawCtx;
    FillDrawSettings(*this, dc, draw.CompSyn);
    dc.InitMeasures(false);
    ResetLabels(s);
    PrepareLayers(s);
    dc.PointAt(s.Layers);
    dc.Space = SpaceInputsOf(s, ModernRulerSwitch(*this, s.Space));
    tSpaceDraw d;
    d.Which = s.Space;
    d.List = s.PlanetList.get();
    d.Second = s.Space == co ? CompRingList(*this, draw.CompSyn)
                             : (s.Space == one ? Two : One).PlanetList.get();
    d.HasSecond = draw.HasSecond;
    d.TimeUnknown = draw.TimeUnknown;
    d.SecondUnknown = draw.SecondUnknown;
    d.Night = draw.Night;
    d.Midpoint = draw.Midpoint;
    d.Midpoints = draw.Midpoints;
    d.Cusps = draw.Cusps;
    DrawSpace(dc, d);
    ApplyPlanetLabels(*this, s);
    ShowLayers(s);
    SetPlanetLabelsVisible(s, s.View == 0, s.Space != co && s.HasSyn != 0);
    // The extended panel shows the new chart, not the one before.
    ShowContext(s.CF, ContextLabel(s));
}

// The list heading of a failed list, the Sabian text, and then, the calculation being
// complete, the messages.
void TMainWindow::ShowCalcOutcome(tOneTwoCo space, const tCalcResult &r, int houseSys)
{
    // The error keys mark the list as aborted at once; their dialogs come below.
    if (!r.AbortKeys.isEmpty()) {
        QLabel *head = space == one ? ui->LabelListHeadOne : space == two ? ui->LabelListHeadTwo : ui->LabelListHeadComp;
        QLabel *sub = space == one ? ui->LabelListSubOne : space == two ? ui->LabelListSubTwo : ui->LabelListSubComp;
        head->setText(GetTrans(QStringLiteral("MSG_CAP_ERROR")));
        sub->clear();
    }
    if (r.SabiansDone)
        TextSabians = r.TextSabians;

    // The calculation is complete: now the messages.
    if (r.ShowErr13)
        MultilineMessage(QStringLiteral("Err13"), 3);
    for (const QString &key : std::as_const(r.AbortKeys))
        if (tMessageService *service = MessageService())
            service->Show(tMsgKind::Error, GetTrans(key));
    const QString damage = TakeEphemerisDamage();
    if (!damage.isEmpty())
        if (tMessageService *service = MessageService())
            service->Show(tMsgKind::Error, GetTrans(QStringLiteral("EphemerisDamaged")) + QStringLiteral("\n\n") + damage);
    // Cusps of another system than the chosen one: said once for the chart and the system,
    // again when the system is changed or after the chosen houses could be drawn.
    int &told = HousesPorphyryTold[r.ListOwner == two ? 1 : 0];
    if (r.HousesPorphyry && told != houseSys)
        if (tMessageService *service = MessageService())
            service->Show(tMsgKind::Information, GetTrans(QStringLiteral("HousesPorphyry")));
    told = r.HousesPorphyry ? houseSys : -1;
}

// Lists: the Sabian symbols on request, or the list search.
void TMainWindow::StartCalcLists(int mode, tOneTwoCo space, const tCalcResult &r)
{
    if (r.SabiansDone) {
        if (mode != 0) {
            if (RenderSabians)
                RenderSabians(TextSabians);
            WriteSelector(ui->cBirthplanet, ui->eBirthplanet, 0);
        }
    } else if (r.StartLists && DoTransitLists) {
        // The search (its start, refusals and progress) is the search's own; the window
        // hands it the working values.
        DoTransitLists(space, r.Work);
    }
}

// ---------------------------------------------------------------------------------------------
// Showing the layers

// Before a space is drawn: its bitmaps, made at its first drawing, and none of them held by
// an image on screen, which would make the drawing copy it.
void TMainWindow::PrepareLayers(ChartSpace &s)
{
    if (s.Layers.bmWheel.isNull())
        s.Layers.CreateScreen();
    s.WheelSpace->ReleaseImage();
    s.TextSpace->ReleaseImage();
}

void TMainWindow::ShowLayers(ChartSpace &s)
{
    const tLayer layer = s.View == 1 ? lyAspect : s.View == 2 ? lyDignity : lyWheel;
    s.rWheelOut = &s.Layers.Texts(layer);
    s.WheelSpace->SetImage(s.Layers.Image(layer));
    s.WheelSpace->SetTextItems(s.rWheelOut);
    s.TextSpace->SetImage(s.Layers.bmText);
    s.TextSpace->SetTextItems(&s.Layers.rText);
}

void TMainWindow::SetPlanetLabelsVisible(ChartSpace &s, bool show, bool showRing)
{
    for (int ring = 0; ring < 2; ++ring)
        for (int n = 1; n <= 22; ++n) {
            tHintLabel *label = s.lPlanets[size_t(ring)][size_t(n)];
            if (!label)
                continue;
            const bool ringShown = ring == 0 ? show : show && showRing;
            label->setVisible(ringShown && !label->FHintText.isEmpty());
        }
}

// ---------------------------------------------------------------------------------------------
// Printing: a space drawn again with the same routines, at print scale, into a page's layers

void TMainWindow::DrawSpaceForPrint(tDrawContext &dc, tOneTwoCo space, tLayerSet &layers)
{
    DrawSpaceAgain(dc, space, layers, true);
}

void TMainWindow::RetranslatePlanetHints()
{
    // The hints of the bodies are written when a space is drawn, in the language of that
    // moment: each calculated space is drawn once more, off screen, and its labels take
    // the new texts (their places stay: the same drawing places them the same).
    for (const tOneTwoCo space : {one, two, co}) {
        ChartSpace &s = Space(space);
        if (!s.PlanetList)
            continue;
        // A space whose drawing waited is drawn now, in the new language.
        if (s.PendingDraw) {
            EnsureSpaceDrawn(space);
            continue;
        }
        tDrawContext dc;
        tLayerSet layers;
        layers.CreateScreen();
        DrawSpaceAgain(dc, space, layers, false);
        s.Layers.lPlanets = layers.lPlanets;
        ApplyPlanetLabels(*this, s);
        ShowContext(s.CF, ContextLabel(s));
    }
}

void TMainWindow::DrawSpaceAgain(tDrawContext &dc, tOneTwoCo space, tLayerSet &layers, bool print)
{
    ChartSpace &s = Space(space);
    if (!s.PlanetList)
        return;
    FillDrawSettings(*this, dc, Comp.HasSyn);
    dc.InitMeasures(print);
    dc.PointAt(layers);
    dc.Space = SpaceInputsOf(s, ModernRulerSwitch(*this, space));

    tSpaceDraw d;
    d.Print = print;
    d.Which = space;
    d.List = s.PlanetList.get();
    if (space == co) {
        d.HasSecond = Comp.HasSyn > 0;
        d.Second = CompRingList(*this, Comp.HasSyn);
        // The ring's own flag, as on the screen.
        d.SecondUnknown = Comp.HasSyn == 1 ? One.Unknown : Two.Unknown;
    } else {
        ChartSpace &other = space == one ? Two : One;
        d.HasSecond = s.HasSyn != 0;
        d.Second = other.PlanetList.get();
        d.SecondUnknown = other.Unknown;
    }
    d.TimeUnknown = s.Unknown;
    d.Midpoint = !s.Midpoints.mpString.isEmpty();
    d.Midpoints = s.Midpoints;
    // The printed list's own cusps (the wheel takes them from the list again).
    for (const auto &p : *d.List)
        if (p && IsCusp(p->PlanetNo))
            d.Cusps[size_t(CuspHouse(p->PlanetNo))] = p->PlanetPos;
    DrawSpace(dc, d);
}
