// Transit lists: the start of a list search at the end of a chart calculation, its
// progress window and Cancel, the hand-over of its lines and records on the user-interface
// thread, the list grids, and the details panel of a clicked row with its load button.
//
// The search itself runs on a TTransitThread with a complete copy of everything it needs;
// nothing here is touched by the worker. One search at a time: while CalcBusy is set every
// command that changes a chart returns at once.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "BodyCodes.h"
#include "Calculating.h"
#include "ChartInput.h"
#include "DateTexts.h"
#include "DegreeTexts.h"
#include "Frames.h"
#include "Glyphs.h"
#include "InputChecks.h"
#include "LangData.h"
#include "ListRender.h"
#include "Messages.h"
#include "TransitDetails.h"
#include "TransitListSearch.h"
#include "TransitThread.h"
#include "ui_Calculating.h"
#include "ui_ExtdPanelFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_ListDetailPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QEvent>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include <cmath>

namespace {

constexpr int TransitListCapacity = 250;
constexpr int KindEventItem = 3; // "e" in the kind list of an input panel
constexpr int LocalMeanTimeZone = 9900;

// The list controls of one chart space.
struct tListControls
{
    QLabel *Head = nullptr;
    QLabel *Sub = nullptr;
    QWidget *Details = nullptr;
    TListDetailPanelFrame *Frame = nullptr;
};

tListControls ListControls(TMainWindow &w, tOneTwoCo space)
{
    auto *ui = w.ui;
    switch (space) {
    case one: return {ui->LabelListHeadOne, ui->LabelListSubOne, ui->ListDetailsOne, w.LFOne};
    case two: return {ui->LabelListHeadTwo, ui->LabelListSubTwo, ui->ListDetailsTwo, w.LFTwo};
    default: return {ui->LabelListHeadComp, ui->LabelListSubComp, ui->ListDetailsComp, w.LFComp};
    }
}

// Hides the details panel of a space and forgets its row.
void CloseDetails(TMainWindow &w, tOneTwoCo space)
{
    const tListControls c = ListControls(w, space);
    c.Details->hide();
    c.Frame->CurrRow = -1;
    c.Frame->ui->CurrInfo->clear();
    c.Frame->ui->CurrSabian->clear();
    w.Space(space).DetailSearch = -1;
}

TCalculating *ProgressWindow(TMainWindow &w)
{
    if (!Calculating)
        Calculating = new TCalculating(&w);
    return Calculating;
}

// Zone of a zone text in hours, or 99 for local mean time; a text that cannot be read
// counts as 0, as the calculation reads it.
double ZoneHours(const QString &text)
{
    bool ok = false;
    const int z = StrToTZ(text, &ok);
    if (z == LocalMeanTimeZone)
        return 99;
    if (!ok)
        return 0;
    return z / 100 + (z % 100) / 60.0;
}

// Glyph images of the details panel's buttons (the window's image indexes): the load
// button lights up while the pointer is over it.
constexpr int ImageLoadInto = 18, ImageLoadIntoHover = 19, ImageHide = 9;

class tLoadIntoHover : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            TMainWindow::SetGlyphImage(static_cast<QAbstractButton *>(watched), ImageLoadIntoHover);
        else if (event->type() == QEvent::Leave)
            TMainWindow::SetGlyphImage(static_cast<QAbstractButton *>(watched), ImageLoadInto);
        return false;
    }
};

// The reason told after a failed search's heading: in the user's language when the search
// named it by key, else the library's own words.
QString SearchEndReason(const tTransitResult &result)
{
    if (result.DetailKey.isEmpty())
        return result.Detail;
    const QString text = TransOr(result.DetailKey, result.Detail);
    return text.contains(QLatin1String("%1")) ? text.arg(result.DetailArg) : text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Wiring

void TMainWindow::ConnectListCommands()
{
    DoTransitLists = [this](tOneTwoCo space, const tCalcWork &work) { StartTransitLists(space, work); };

    for (ChartSpace *s : {&One, &Two, &Comp}) {
        QTableWidget *grid = s->gText;
        grid->setColumnCount(2);
        grid->setRowCount(0);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setColumnWidth(0, 40);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setFocusPolicy(Qt::NoFocus);
        grid->setFrameShape(QFrame::NoFrame);
        connect(grid, &QTableWidget::cellClicked, this,
                [this, grid](int row, int column) { gTextCellClick(grid, column, row); });
    }

    auto *hover = new tLoadIntoHover(this);
    for (TListDetailPanelFrame *lf : {LFOne, LFTwo, LFComp}) {
        lf->CurrRow = -1;
        SetGlyphImage(lf->ui->ButtonLoadInto, ImageLoadInto);
        lf->ui->ButtonLoadInto->installEventFilter(hover);
        SetGlyphImage(lf->ui->ButtonHide, ImageHide);
        // Language and Sabian texts are shown as they are, never as markup.
        lf->ui->CurrInfo->setTextFormat(Qt::PlainText);
        lf->ui->CurrInfo->setWordWrap(false);
        lf->ui->CurrSabian->setTextFormat(Qt::PlainText);
        QPushButton *load = lf->ui->ButtonLoadInto;
        connect(load, &QPushButton::clicked, this, [this, load] { button_loadintoClick(load); });
    }
    connect(LFOne->ui->ButtonHide, &QPushButton::clicked, this, [this] { HideListDetailsOne(); });
    connect(LFTwo->ui->ButtonHide, &QPushButton::clicked, this, [this] { HideListDetailsTwo(); });
    connect(LFComp->ui->ButtonHide, &QPushButton::clicked, this, [this] { HideListDetailsComp(); });

    // At shutdown the search is stopped and joined before anything it could reach is freed.
    WorkerStopHooks.push_back([this] {
        if (auto *th = qobject_cast<TTransitThread *>(TTh)) {
            th->CancelAndWait();
            TTh = nullptr;
            delete th;
        }
        if (Calculating)
            Calculating->hide();
    });
}

// ---------------------------------------------------------------------------------------------
// Starting a search

void TMainWindow::StartTransitLists(tOneTwoCo space, const tCalcWork &work)
{
    // Never two searches at a time; the commands that calculate refuse while busy anyway.
    if (CalcBusy)
        return;
    const tListControls controls = ListControls(*this, space);

    // The old list goes completely: lines, grid, records, and the details of its rows.
    ClearTransitList(space);
    // The list start: first moment, years, zone and calendar, and the year it opens at.
    const tListStart from = ListStartOf(space, work);

    // The title: moving body, target and partner, or the cycle of mundane mode.
    const int moving = work.TransitCode;
    const int target = work.BirthCode;
    const bool mundane = MundaneTag == 1;
    const QString title = tTransitListSearch::Title(moving, target, work.MidpointCode, mundane);

    // Stop flag and progress window.
    CalcStop = false;
    TCalculating *progress = ProgressWindow(*this);
    progress->setWindowTitle(GetTrans(QStringLiteral("Calculating")));
    progress->ui->BarLabel->setText(title);
    progress->ui->BarCancel->setText(GetTrans(QStringLiteral("gCancel")));
    progress->ui->Bar->setRange(0, tTransitListSearch::ProgressYears(from));
    progress->ui->Bar->setValue(0);
    progress->OnCancel = [this] { BarCancelClick(); };

    // Searches the composite or the solar arcs cannot make: a heading, no worker.
    const QString refusal = tTransitListSearch::RefusalKey(space, moving, target);
    if (!refusal.isEmpty()) {
        controls.Head->setText(GetTrans(refusal));
        controls.Sub->clear();
        return;
    }

    // The natal list: the records were replaced with the old list; the search sorts its
    // own copy of the natal list where its mode needs an order.
    const tPlanetList *natal = One.PlanetList.get();
    if (space == two)
        natal = Two.PlanetList.get();
    if (!natal || natal->empty() || (space == co && (!Comp.PlanetList || Comp.PlanetList->empty()))) {
        controls.Head->setText(GetTrans(QStringLiteral("MSG_CAP_ERROR")));
        controls.Sub->clear();
        return;
    }

    // Headings.
    controls.Head->setText(GetTrans(tTransitListSearch::HeadingKey(moving, target, mundane, work.SlowTransit)));
    controls.Sub->setText(title);

    // The request, prepared before the busy mark: a copy of everything the search reads.
    const tListChoices choices{.Mundane = mundane,
                               .ShortOutput = ShortOutput,
                               .BirthIndex = ui->cBirthplanet->currentRow(),
                               .MidpointIndex = ui->cMidpointPlanet->currentRow()};
    tTransitRequest req = tTransitListSearch::RequestOf(space, work, from, *natal, Comp.PlanetList.get(), choices);
    KeepListContext(space, work, from);
    req.FLMTLon = Space(space).ListContext.Lon;

    // Progress window and busy mark.
    progress->adjustSize();
    progress->move(frameGeometry().center() - progress->rect().center());
    progress->show();
    progress->raise();
    CalcBusy = true;

    // The worker.
    StartTransitWorker(std::move(req));
}

// The old list, its records and the details of its rows go; the next search is counted.
void TMainWindow::ClearTransitList(tOneTwoCo space)
{
    ChartSpace &s = Space(space);
    s.Text.clear();
    s.gText->setRowCount(0);
    s.TextPos = 0;
    s.TransitList = std::make_unique<std::vector<tTransit>>();
    s.TransitList->reserve(TransitListCapacity);
    s.ListContext = tListContext{};
    ++s.ListSearches;
    CloseDetails(*this, space);
}

// A Moon list of a natal chart reads the other chart's panel: a date that cannot be read
// is said, and that chart's unknown birth time is taken over.
tListStart TMainWindow::ListStartOf(tOneTwoCo space, const tCalcWork &work)
{
    tInboxMoment other;
    if (tTransitListSearch::RunsAroundOtherChart(work)) {
        const TInputPanelFrame *panel = tTransitListSearch::OtherChart(space) == two ? IFTwo : IFOne;
        other = PanelMoment(MomentTexts(panel));
        if (!other.DateOk)
            ShowCheckMessage(::CheckIfValidDate(panel->ui->date->text()));
    }
    const tListStart from = ListSearch.Begin(space, work, other, CurrentClock()->Today().year());
    if (from.OtherUnknown)
        Space(tTransitListSearch::OtherChart(space)).Unknown = *from.OtherUnknown;
    return from;
}

// The details of the rows are computed with what the rows were made with.
void TMainWindow::KeepListContext(tOneTwoCo space, const tCalcWork &work, const tListStart &from)
{
    const TInputPanelFrame *zonePanel = from.ZoneSpace == two ? IFTwo : IFOne;
    double zoneLon = 0, zoneLat = 0;
    GetLatLon(zonePanel->ui->lon->text(), zonePanel->ui->lat->text(), zoneLon, zoneLat);
    Space(space).ListContext = tTransitListSearch::ContextOf(work, from, zoneLon);
}

// The worker of a list search: it moves the progress bar, and its end hands the rows over.
void TMainWindow::StartTransitWorker(tTransitRequest &&req)
{
    auto *th = new TTransitThread(std::move(req), &CalcStop, this);
    TTh = th;
    connect(th, &TTransitThread::MoveBar, this, [this, th](int years) {
        if (Calculating && TTh == th)
            Calculating->ui->Bar->setValue(qMin(years, Calculating->ui->Bar->maximum()));
    });
    connect(th, &TTransitThread::SearchFinished, this,
            [this, th](const tTransitResult &result) { TThOnTerminate(th, result); });
    // The worker is freed by its end handler, never later: its destructor cancels through
    // the shared stop flag, which would stop the next search.
    th->start();
}

// ---------------------------------------------------------------------------------------------
// Ending a search

void TMainWindow::BarCancelClick()
{
    CalcStop = true;
    if (auto *th = qobject_cast<TTransitThread *>(TTh))
        th->Cancel();
    if (Calculating)
        Calculating->hide();
}

void TMainWindow::StoreTransit(tOneTwoCo which, int dir, double pos, double when)
{
    ChartSpace &s = Space(which);
    if (!s.TransitList) {
        s.TransitList = std::make_unique<std::vector<tTransit>>();
        s.TransitList->reserve(TransitListCapacity);
    }
    s.TransitList->push_back(tTransit{pos, when, dir});
}

void TMainWindow::TThOnTerminate(QThread *worker, const tTransitResult &result)
{
    // The results of a worker that was stopped and dropped (shutdown) go nowhere.
    if (!worker || worker != TTh)
        return;
    auto *th = qobject_cast<TTransitThread *>(worker);
    if (!th)
        return;
    TTh = nullptr;
    const tOneTwoCo space = th->Request().FIsWhat;
    th->wait(); // it has emitted its last signal; only its return is left
    delete th;
    ChartSpace &s = Space(space);

    // Line n and record n belong together: both lists grow by the same rows.
    const qsizetype n = qMin(result.Lines.size(), qsizetype(result.Transits.size()));
    for (qsizetype i = 0; i < n; ++i) {
        const tTransit &t = result.Transits[size_t(i)];
        s.Text.append(result.Lines.at(i));
        StoreTransit(space, t.Dir, t.Pos, t.When);
    }
    RenderTransitLists(space);

    // Failures are said once the list is shown; a stopped or empty search is just its list.
    switch (result.Verdict) {
    case tSearchVerdict::Failed:
    case tSearchVerdict::BadRequest: {
        if (result.MessageKey == QLatin1String("NoComposites") || result.MessageKey == QLatin1String("NoArcs")) {
            const tListControls c = ListControls(*this, space);
            c.Head->setText(GetTrans(result.MessageKey));
            c.Sub->clear();
            break;
        }
        const bool ended = result.MessageKey == QLatin1String(SearchEndedKey);
        QString text = ended ? TransOr(QLatin1String(SearchEndedKey), QStringLiteral("The search stopped on an unexpected error."))
            : result.Verdict == tSearchVerdict::Failed
            ? TransOr(QLatin1String(SearchFailedKey), QStringLiteral("The search stopped: a position could not be computed."))
            : TransOr(QLatin1String(SearchBadRequestKey), QStringLiteral("This list cannot be searched."));
        const QString reason = SearchEndReason(result);
        if (!reason.isEmpty())
            text += QStringLiteral("\n\n") + reason;
        if (tMessageService *service = MessageService())
            service->Show(tMsgKind::Error, text);
        break;
    }
    case tSearchVerdict::NothingFound:
        // The list holds its marker row alone: say so under the heading.
        ListControls(*this, space).Sub->setText(
            TransOr(QLatin1String(SearchNothingFoundKey), QStringLiteral("Nothing was found in the years searched.")));
        break;
    default:
        break;
    }
}

void TMainWindow::RenderTransitLists(tOneTwoCo space)
{
    ChartSpace &s = Space(space);

    // The row the list opens at.
    s.TextPos = ListSearch.OpeningRow(s.Text);

    // The progress window goes.
    if (Calculating) {
        Calculating->ui->Bar->setValue(Calculating->ui->Bar->maximum());
        Calculating->hide();
    }
    activateWindow();

    // The grid: the glyph part in the symbol font, the rest of every line in the list
    // font (one monospaced font, so that the columns of the rows line up); "B" lines black.
    const tGridContent content = RenderList(s.Text, s.TextPos);
    QTableWidget *grid = s.gText;
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setColumnCount(2);
    grid->setRowCount(int(content.Rows.size()));
    QFont glyphFont = grid->font();
    glyphFont.setFamilies(GlyphFamilies(tGlyphFont::Symbol));
    QFont listFont = grid->font();
    listFont.setFamilies(GlyphFamilies(tGlyphFont::List));
    for (size_t i = 0; i < content.Rows.size(); ++i) {
        const tGridRow &row = content.Rows[i];
        auto *glyph = new QTableWidgetItem(GlyphText(row.Cell0, tGlyphFont::Symbol));
        glyph->setData(Qt::UserRole, row.Cell0);
        glyph->setFont(glyphFont);
        auto *text = new QTableWidgetItem(row.Cell1);
        text->setFont(listFont);
        if (row.Marked) {
            text->setForeground(QColor::fromRgba(MarkedCellColor));
            glyph->setForeground(QColor::fromRgba(MarkedCellColor));
        }
        grid->setItem(int(i), 0, glyph);
        grid->setItem(int(i), 1, text);
    }
    grid->setUpdatesEnabled(true);
    if (content.ScrollRow > 0 && content.ScrollRow < grid->rowCount()) {
        grid->doItemsLayout(); // the scroll range of the new rows, before scrolling
        grid->scrollToItem(grid->item(content.ScrollRow, 0), QAbstractItemView::PositionAtTop);
    } else {
        grid->scrollToTop();
    }

    // The search has ended.
    CalcBusy = false;
}

// ---------------------------------------------------------------------------------------------
// Details of a row

void TMainWindow::gTextCellClick(QTableWidget *grid, int column, int row)
{
    Q_UNUSED(column);
    const tOneTwoCo space = grid == One.gText ? one : grid == Two.gText ? two : co;
    // A list without events (the marker row alone) has nothing to show.
    const QTableWidgetItem *first = grid->item(1, 1);
    if (!first || first->text().isEmpty())
        return;

    ChartSpace &s = Space(space);
    const tListControls c = ListControls(*this, space);
    c.Details->show();
    c.Details->raise();
    c.Frame->CurrRow = row;
    c.Frame->ui->CurrInfo->clear();
    c.Frame->ui->CurrSabian->clear();
    s.DetailSearch = s.ListSearches;

    if (!s.TransitList || row < 0 || size_t(row) >= s.TransitList->size())
        return;
    const tTransit rec = (*s.TransitList)[size_t(row)];
    if (!(rec.Pos >= 0) || !std::isfinite(rec.Pos))
        return; // the marker row

    const int degree = int(rec.Pos) % 360;
    if (Languages.SabiansEnabled && degree < Languages.SabianList.size())
        c.Frame->ui->CurrSabian->setText(Languages.SabianList.at(degree));

    const tDetailTexts t = TransitDetailTexts(s.ListContext, rec);
    if (!t.Info.isEmpty())
        c.Frame->ui->CurrInfo->setText(t.Since.isEmpty() ? t.Info : t.Info + u'\n' + t.Since);
}

void TMainWindow::HideListDetailsOne()
{
    ui->ListDetailsOne->hide();
}

void TMainWindow::HideListDetailsTwo()
{
    ui->ListDetailsTwo->hide();
}

void TMainWindow::HideListDetailsComp()
{
    ui->ListDetailsComp->hide();
}

void TMainWindow::ShowContext(TExtdPanelFrame *panel, const tHintLabelRecord &label)
{
    if (!panel)
        return;
    panel->ui->CurrMidpointTree->setText(label.FTree);
    panel->ui->CurrLink->setText(label.FLinkText);
    panel->ui->CurrInfo->setText(label.FInfoText);
    panel->ui->CurrSabian->setText(label.FSabianText);
}

// ---------------------------------------------------------------------------------------------
// Loading a row into the other wheel

namespace {

// The date and time texts of a row's moment in a panel's zone (local mean time: the
// panel's longitude), to the second; empty when the moment has no date.
struct tRowMoment
{
    QString Date, Time;
};
tRowMoment RowMomentIn(double when, const TInputPanelFrame *from, int greg)
{
    double lon = 0, lat = 0;
    GetLatLon(from->ui->lon->text(), from->ui->lat->text(), lon, lat);
    const double zone = ZoneHours(from->ui->tz->text());
    const double local = when + (zone == 99 ? lon / 360.0 : zone / 24.0);
    // To the nearest second; the quarter second keeps the truncation below on that second.
    const double rounded = std::round((local + 0.5) * 86400.0) / 86400.0 - 0.5 + 0.25 / 86400.0;
    int y = 0, m = 0, d = 0;
    double hour = 0;
    if (!SweRevJul(rounded, greg, y, m, d, hour))
        return {};
    const int h = qBound(0, int(hour), 23);
    const double secs = (hour - h) * 3600.0;
    const int mi = qBound(0, int(secs / 60.0), 59);
    const int se = qBound(0, int(secs - mi * 60.0), 59);
    // A Gregorian date before the reform needs its mark, or the panel reads it as Julian.
    const bool markGregorian = greg != JulianCal && BeforeGregorianReform(y, m, d);
    return {StringFromDate(y, m, d, {.Gregorian = markGregorian, .Julian = greg == JulianCal}),
            StringFromTime(h, mi, se)};
}

} // namespace

void TMainWindow::button_loadintoClick(QObject *sender)
{
    if (CalcBusy)
        return;
    tOneTwoCo space = ActiveSpace();
    if (sender == LFOne->ui->ButtonLoadInto)
        space = one;
    else if (sender == LFTwo->ui->ButtonLoadInto)
        space = two;
    else if (sender == LFComp->ui->ButtonLoadInto)
        space = co;
    ChartSpace &s = Space(space);
    const tListControls c = ListControls(*this, space);

    // Only a row of the list on display: never one of a list that a later search replaced,
    // and never the marker row, which has no moment.
    const int row = c.Frame->CurrRow;
    if (!s.TransitList || row < 0 || size_t(row) >= s.TransitList->size() || s.DetailSearch != s.ListSearches
        || !s.ListContext.Valid)
        return;
    const tTransit rec = (*s.TransitList)[size_t(row)];
    if (!(rec.When > 1) || !std::isfinite(rec.When))
        return;

    if (MundaneTag == 1)
        button_mundaneClick();

    // Rows of chart One go into wheel Two, the others into wheel One; the new chart takes
    // the place and zone of the chart the list belongs to (the composite: chart Two's).
    const bool intoTwo = space == one;
    const tRowMoment moment = RowMomentIn(rec.When, intoTwo ? IFOne : IFTwo, s.ListContext.gregflag);
    if (moment.Date.isEmpty() || moment.Time.isEmpty())
        return;

    c.Details->hide();
    ui->MainPanel->setCurrentWidget(intoTwo ? ui->WheelTwo : ui->WheelOne);
    if (AbortIfNotSaved(false))
        return;

    LoadRowIntoPanel(intoTwo, moment.Date, moment.Time, s.ListContext.Moving);
    CarryRelocations(intoTwo);
    if (intoTwo)
        two_Change();
    else
        one_Change();
    RefreshAll(nullptr);
    EnsureSpaceDrawn(intoTwo ? two : one);
    ShowContext(intoTwo ? CFTwo : CFOne, (intoTwo ? Two : One).Layers.lPlanets[0][1]);
}

// The row's moment into the panel of the new chart, with the place and zone of the list's
// chart; the new chart is an event, computed as the list's moving body was.
void TMainWindow::LoadRowIntoPanel(bool intoTwo, const QString &dateText,
                                   const QString &timeText, int moving)
{
    TInputPanelFrame *from = intoTwo ? IFOne : IFTwo;
    TInputPanelFrame *into = intoTwo ? IFTwo : IFOne;
    auto *p = into->ui;
    auto *f = from->ui;
    p->person->setText(QStringLiteral("Tr ") + dateText);
    p->date->setText(dateText);
    p->time->setText(timeText);
    p->tz->setText(f->tz->text());
    p->place->setText(f->place->text());
    p->lon->setText(f->lon->text());
    p->lat->setText(f->lat->text());
    p->tzname->setText(f->tzname->text());
    p->country->setText(f->country->text());
    p->via->clear();
    p->Comment->clear();
    {
        const QSignalBlocker block(p->lb_kind);
        p->lb_kind->setCurrentRow(KindEventItem);
    }
    SetDST(from->DSTState, p->button_dst);
    into->SourceState = 0;
    SetSource(p->button_source);
    ChartSpace &intoSpace = intoTwo ? Two : One;
    intoSpace.CalcWhat = PlanetIsProgr(moving) ? cwProgressed : PlanetIsArc(moving) ? cwDirected : cwRadix;
}

// Events of the new chart go; the relocations of the list's chart come along, none chosen.
void TMainWindow::CarryRelocations(bool intoTwo)
{
    TSecondPanelFrame *fromSecond = intoTwo ? SFOne : SFTwo;
    TSecondPanelFrame *intoSecond = intoTwo ? SFTwo : SFOne;
    ChartSpace &fromSpace = intoTwo ? One : Two;
    ChartSpace &intoSpace = intoTwo ? Two : One;
    {
        const QSignalBlocker block(intoSecond->ui->cb_event);
        intoSecond->ui->cb_event->clear();
        intoSecond->ui->cb_event->setCurrentIndex(-1);
    }
    intoSpace.EventList.clear();
    if (intoTwo)
        SetEventListLabelTwo();
    else
        SetEventListLabelOne();
    {
        const QSignalBlocker block(intoSecond->ui->cb_reloc);
        intoSecond->ui->cb_reloc->clear();
        for (int i = 0; i < fromSecond->ui->cb_reloc->count(); ++i)
            intoSecond->ui->cb_reloc->addItem(fromSecond->ui->cb_reloc->itemText(i));
        intoSecond->ui->cb_reloc->setCurrentIndex(-1);
    }
    intoSpace.CountryList = fromSpace.CountryList;
    intoSpace.LonList = fromSpace.LonList;
    intoSpace.LatList = fromSpace.LatList;
    // The new chart stands at its own place: a relocation left on from the chart it
    // replaces would compute it for that chart's relocated place.
    {
        auto *sw = intoSecond->ui;
        const QSignalBlocker on(sw->button_relocon), off(sw->button_relocoff);
        sw->button_relocoff->setChecked(true);
        sw->button_relocon->setChecked(false);
    }
    if (intoTwo)
        SetRelocListLabelTwo();
    else
        SetRelocListLabelOne();
}
