/*
 * Shows a map around a place, draws the line of a chosen body and axis on it, and turns a click on
 * it into a new birth or relocation place. Showing the dialog creates the web view, fills the
 * coordinate fields and loads a page made from an HTML template; a timer then polls that page for
 * clicked coordinates. A click leads to a question, after which the main window's panel is
 * rewritten, the chart refreshed and the map closed. Hiding deletes the view, so each showing
 * starts with a new one. The chart concerned is looked up from the current tab whenever it is
 * needed.
 */
#include "GeoForm.h"
#include "ui_GeoForm.h"

#include "AcgLines.h"
#include "AtlasDialog.h"
#include "BusyCursor.h"
#include "CommaText.h"
#include "DegreeTexts.h"
#include "Frames.h"
#include "LangData.h"
#include "LoadAtlasForm.h"
#include "MainWindow.h"
#include "MapEngine.h"
#include "MapPage.h"
#include "Messages.h"
#include "RelocDialog.h"
#include "Translation.h"
#include "ui_ButtonsFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_MainWindow.h"
#include "ui_SecondPanelFrame.h"

#include <QEventLoop>
#include <QFile>
#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>
#include <QStringConverter>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

TGeoForm *GeoForm = nullptr;

namespace {

// The title the page sets once its map has been drawn.
const QString ReadyTitle = QStringLiteral("map-ready");

void FillCombo(QComboBox *combo, const QString &key)
{
    // Clearing loses the selection, so a caller that wants to keep it must save the index first,
    // as TranslateForm does.
    combo->clear();
    combo->addItems(CommaTextSplit(GetTrans(key)));
}

// Gives a dialog of the main window to the map window while the map runs, so that it
// opens over the map and leaves the map modal when it closes; then gives it back.
class tLentDialog
{
public:
    tLentDialog(QDialog *dialog, QWidget *to) : FDialog(dialog)
    {
        // With no dialog, or one that already belongs to the target, FOwner stays null and the
        // destructor changes nothing.
        if (!dialog || dialog->parentWidget() == to)
            return;
        FOwner = dialog->parentWidget();
        // The flags are passed along because setParent without them would turn the dialog into an
        // embedded child widget.
        dialog->setParent(to, dialog->windowFlags());
    }
    ~tLentDialog()
    {
        if (FDialog && FOwner)
            FDialog->setParent(FOwner, FDialog->windowFlags());
    }
    tLentDialog(const tLentDialog &) = delete;
    tLentDialog &operator=(const tLentDialog &) = delete;

private:
    // Guarded pointers: if the dialog or its owner is destroyed during the loan, the destructor
    // finds null and skips the return.
    QPointer<QDialog> FDialog;
    QPointer<QWidget> FOwner;
};

} // namespace

TGeoForm::TGeoForm(QWidget *parent) : QDialog(parent), ui(new Ui::TGeoForm)
{
    ui->setupUi(this);
    ui->geo_lon->setProperty("longitude", true);

    FGeoTimer = new QTimer(this);
    FGeoTimer->setObjectName(QStringLiteral("GeoTimer"));
    // Clicks on the map are noticed by polling twice a second, see GeoTimerTimer.
    FGeoTimer->setInterval(500);
    connect(FGeoTimer, &QTimer::timeout, this, &TGeoForm::GeoTimerTimer);

    connect(ui->button_goto, &QPushButton::clicked, this, &TGeoForm::button_gotoClick);
    connect(ui->geo_button_atlas, &QPushButton::clicked, this, &TGeoForm::geo_button_atlasClick);
    connect(ui->button_ShowACG, &QPushButton::clicked, this, &TGeoForm::button_ShowACGClick);
    connect(ui->button_ClearACG, &QPushButton::clicked, this, &TGeoForm::button_ClearACGClick);
    for (QLineEdit *e : {ui->geo_lon, ui->geo_lat})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { geo_lonlatExit(e); });
}

TGeoForm::~TGeoForm()
{
    if (GeoForm == this)
        GeoForm = nullptr;
    // The page must go before its profile.
    if (FBrowser)
        delete MapEngine()->Widget(FBrowser);
    delete ui;
}

QWebEngineProfile *TGeoForm::Profile()
{
    // A profile of its own that keeps nothing on disk: the map needs no cookies or cache.
    if (!FProfile) {
        if (tMapEngine *engine = MapEngine())
            FProfile = engine->CreateProfile(this);
    }
    return FProfile;
}

tOneTwoCo TGeoForm::ActiveChart() const
{
    // Every tab other than WheelOne counts as chart two, and so does a missing main window.
    return MainWindow && MainWindow->ui->MainPanel->currentWidget() == MainWindow->ui->WheelOne ? one : two;
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void TGeoForm::setVisible(bool visible)
{
    // show() and exec() both arrive here. The web view is prepared before the base class makes the
    // window visible, so that it is already in the layout by then.
    if (visible)
        PrepareWindow();
    QDialog::setVisible(visible);
}

void TGeoForm::PrepareWindow()
{
    // Runs once in the dialog's life; later showings get their view from CreateBrowser in
    // FormShow.
    if (FWindowPrepared || isVisible())
        return;
    // Set before the nested event loop below, so that a second call arriving during the wait
    // returns at once.
    FWindowPrepared = true;
    CreateBrowser();
    if (!FBrowser)
        return;
    // A blank page is enough; the map replaces it when the window shows. The wait takes
    // no input, so nothing else starts meanwhile; it ends after 10 s whatever happens.
    const tBusyCursor busy;
    QEventLoop loop;
    // Connected before the page is set, so that a quick load is not missed. PageLoaded is emitted
    // whether or not the load succeeded, so a failure ends the wait too.
    connect(this, &TGeoForm::PageLoaded, &loop, &QEventLoop::quit);
    // The loop is the timer's context object: once it goes out of scope, a timeout still pending
    // is dropped.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    MapEngine()->SetHtml(FBrowser, QStringLiteral("<!DOCTYPE html><html><body></body></html>"), QUrl());
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TGeoForm::CreateBrowser()
{
    // Both PrepareWindow and FormShow call this, so an existing view is kept.
    if (FBrowser)
        return;
    // The web engine is loaded now, when the map is first wanted.
    QString why;
    tMapEngine *engine = MapEngine(&why);
    if (!engine) {
        // The engine is asked for again at each showing, but its absence is reported only once per
        // dialog.
        if (!FEngineReported)
            SimpleMessage(TransOr(QStringLiteral("MapEngineMissing"),
                                  QStringLiteral("The map cannot be shown: its web engine could not be loaded."))
                          + QStringLiteral("\n\n") + why);
        FEngineReported = true;
        return;
    }
    // The page is local: it may read the shipped scripts beside it and nothing else.
    FBrowser = engine->CreateView(
        ui->MapHost, Profile(),
        [this](const QString &title) {
            // Other titles are ignored; only the page's own mark, set after drawing, counts as
            // ready.
            if (title == ReadyTitle)
                emit PageReady();
        },
        [this](bool) { emit PageLoaded(); });
    ui->MapHost->layout()->addWidget(engine->Widget(FBrowser));
}

void TGeoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; they must not reset the place or reload the map.
    if (!event->spontaneous())
        FormShow();
}

void TGeoForm::hideEvent(QHideEvent *event)
{
    // Likewise, minimising must not throw the page away.
    if (!event->spontaneous())
        FormHide();
    QDialog::hideEvent(event);
}

void TGeoForm::TranslateForm()
{
    QComboBox *combos[] = {ui->combo_GeoPlanet, ui->combo_GeoMidpoint, ui->combo_GeoAxis};
    int kept[3];
    // The indexes are saved because FillCombo empties the combos; they are put back at the end.
    for (int i = 0; i < 3; ++i)
        kept[i] = combos[i]->currentIndex();
    setWindowTitle(GetTrans(QStringLiteral("Geo")));
    FillCombo(ui->combo_GeoPlanet, QStringLiteral("combo_geoPlanet.Items"));
    FillCombo(ui->combo_GeoMidpoint, QStringLiteral("combo_GeoMidpoint.Items"));
    FillCombo(ui->combo_GeoAxis, QStringLiteral("combo_GeoAxis.Items"));
    // The count guards index 9 below. Indexes start at 0, so cusp 4 is item 3 and cusp 10 is item
    // 9.
    if (MainWindow && ui->combo_GeoAxis->count() > 9) {
        // Cusps 4 and 10 are named as the chart's own houses have them: equal houses
        // have no midheaven among their cusps.
        const ChartSpace &cs = MainWindow->Space(ActiveChart());
        // Before the first calculation there is no house system to go by, and the general names of
        // the language are used.
        const tAxisNames names = cs.PlanetList ? AxisNamesForHouseSystem(cs.HouseSys)
                                               : tAxisNames{{}, {}, MainWindow->Languages.MCStringH,
                                                            MainWindow->Languages.ICStringH};
        ui->combo_GeoAxis->setItemText(3, names.ICStringH);
        ui->combo_GeoAxis->setItemText(9, names.MCStringH);
    }
    ui->LabelPlanet->setText(GetTrans(QStringLiteral("LabelPlanet")));
    ui->LabelMidpoint->setText(GetTrans(QStringLiteral("LabelMidpoint")));
    ui->LabelAxis->setText(GetTrans(QStringLiteral("LabelAxis")));
    ui->button_ShowACG->setText(GetTrans(QStringLiteral("button_ShowACG")));
    ui->button_ClearACG->setText(GetTrans(QStringLiteral("button_ClearACG")));
    ui->geo_button_atlas->setText(GetTrans(QStringLiteral("Atlas")));
    ui->button_goto->setText(GetTrans(QStringLiteral("GoTo")));
    ui->GeoLabelLon->setText(GetTrans(QStringLiteral("GeoLabelLon")));
    ui->GeoLabelLat->setText(GetTrans(QStringLiteral("GeoLabelLat")));
    // The saved index is forced into the new list: -1 from a combo never filled becomes 0, 12 in a
    // list of ten becomes 9, and an empty list gives -1, no selection.
    for (int i = 0; i < 3; ++i)
        combos[i]->setCurrentIndex(qMin(qMax(kept[i], 0), combos[i]->count() - 1));
}

void TGeoForm::FormShow()
{
    CreateBrowser();
    TranslateForm();

    // -1 stands for the default zoom.
    FInitialZoom = -1;
    // An empty longitude field is the sign that no caller has set a place; FormHide clears the
    // field to restore that state.
    if (ui->geo_lon->text().isEmpty()) {
        if (MainWindow) {
            const tOneTwoCo chart = ActiveChart();
            TInputPanelFrame *in = chart == one ? MainWindow->IFOne : MainWindow->IFTwo;
            TSecondPanelFrame *sf = chart == one ? MainWindow->SFOne : MainWindow->SFTwo;
            // While relocation is switched on, the map starts at the relocated place, otherwise at
            // the birth place.
            const bool reloc = sf->ui->button_relocon->isChecked();
            ui->geo_lon->setText(reloc ? sf->ui->lon_reloc->text() : in->ui->lon->text());
            ui->geo_lat->setText(reloc ? sf->ui->lat_reloc->text() : in->ui->lat->text());
        }
    } else {
        // A place written before showing (the greatest eclipse) is shown in its region.
        FInitialZoom = 2;
    }
    // The first map takes the same path as the button, so the place is read back from the two
    // fields.
    button_gotoClick();
}

void TGeoForm::FormHide()
{
    // Stopped first, so that no poll starts on a view about to be deleted.
    FGeoTimer->stop();
    FPolling = false;
    // Clearing the longitude is enough, as the next FormShow then writes both fields.
    ui->geo_lon->clear();
    FMapSrc.clear();
    // A script answer still under way dies with its page; deleteLater lets the view finish
    // the event it may be in.
    if (FBrowser) {
        MapEngine()->DeleteView(FBrowser);
        // A late answer compares its view with FBrowser and is dropped once this is null.
        FBrowser = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Pages

void TGeoForm::SetPlaceTexts(const QString &lon, const QString &lat)
{
    // Called before showing, this makes the map open at the place with the regional zoom; on an
    // open map it changes only the fields until the next go-to.
    ui->geo_lon->setText(lon);
    ui->geo_lat->setText(lat);
}

void TGeoForm::button_gotoClick()
{
    double lon = 0, lat = 0;
    GetLatLon(ui->geo_lon->text(), ui->geo_lat->text(), lon, lat, DegSign);
    MapPanTo(nullptr, FInitialZoom == -1 ? MapDefaultZoom : FInitialZoom, lat, lon);
    // The opening zoom serves for one map only; later clicks on the button use MapDefaultZoom.
    FInitialZoom = -1;
}

void TGeoForm::MapPanTo(const tAcgLine *line, int zoom, double lat, double lon)
{
    // A line without points is treated like no line and gets the plain map template.
    const bool withLine = line && !line->Points.empty();
    // The file name is appended directly, so CurrDir has to end with a separator.
    const QString dir = MainWindow ? MainWindow->CurrDir : QString();
    QFile file(dir + (withLine ? QStringLiteral("poly3.html") : QStringLiteral("geo3.html")));
    // Emptied before opening, so that an unreadable template does not leave the previous one in
    // use.
    FMapSrc.clear();
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd())
            FMapSrc.append(in.readLine());
    }
    const QString poly = withLine ? MapPolyText(*line) : QString();
    const tMapTexts texts{GetTrans(QStringLiteral("GeoZoomIn")), GetTrans(QStringLiteral("GeoZoomOut"))};
    FCurrSrc = FillMapTemplate(FMapSrc.join(u'\n'), lon, lat, zoom, withLine ? &poly : nullptr, texts);
    // The base URL is what the page's relative script paths are resolved against.
    if (FBrowser)
        MapEngine()->SetHtml(FBrowser, FCurrSrc, QUrl::fromLocalFile(dir));
    // A new page starts without a known click, so coordinates equal to the last ones count as new
    // again.
    FInputField.clear();
    // Without this, a request the old page never answered would block all further polls.
    FPolling = false;
    FGeoTimer->start();
}

// ---------------------------------------------------------------------------------------------
// Controls

void TGeoForm::geo_lonlatExit(QObject *sender)
{
    if (MainWindow)
        MainWindow->CheckIfValidGeo(sender);
}

void TGeoForm::geo_button_atlasClick()
{
    if (!AtlasCommand)
        return;
    // Both loans last until the command returns. They must be named locals, since temporaries
    // would give the dialogs back before it runs.
    const tLentDialog atlas(AtlasDialog, this), download(LoadAtlasForm, this);
    AtlasCommand(ui->geo_button_atlas);
}

void TGeoForm::button_ShowACGClick()
{
    if (!MainWindow)
        return;
    const tOneTwoCo chart = ActiveChart();
    const ChartSpace &cs = MainWindow->Space(chart);
    // Without a birth time the angles are unknown, so there is no line to draw. The message names
    // the chart by its number.
    if (cs.Unknown) {
        SimpleMessage(GetTrans(chart == one ? QStringLiteral("#1") : QStringLiteral("#2")) + u' '
                      + GetTrans(QStringLiteral("Err14")));
        return;
    }
    if (!cs.PlanetList)
        return;
    const int axis = ui->combo_GeoAxis->currentIndex();
    const int planet = ui->combo_GeoPlanet->currentIndex();
    // Item 0 means no midpoint, and a combo without selection (-1) is treated the same. Item n
    // stands for body n - 1 of the planet list, so item 3 is body 2.
    const int midpoint = qMax(0, ui->combo_GeoMidpoint->currentIndex());
    const auto point = AcgPointOf(*cs.PlanetList, planet, midpoint, axis);
    // For no midpoint the loop tests -1, which the range check skips. Only the first body with a
    // reason is reported; if neither has one, nothing happens.
    if (!point) {
        // A body without ephemeris data has no position to draw from: say which and why.
        for (int i : {planet, midpoint - 1})
            if (i >= 0 && size_t(i) < cs.PlanetList->size() && (*cs.PlanetList)[size_t(i)]) {
                const QString why = NoBodyDataText((*cs.PlanetList)[size_t(i)]->PlanetNo);
                if (!why.isEmpty()) {
                    SimpleMessage(why);
                    return;
                }
            }
        return;
    }

    tAcgRequest req;
    req.PointLon = point->Lon;
    req.PointLat = point->Lat;
    req.Axis = axis;
    req.SidTime = cs.ChartData.cdSidTime;
    req.Eps = cs.ChartData.cdEps;
    // The houses and the zodiac the chart was computed in, which the settings may no
    // longer show.
    req.HouseSys = cs.HouseSys;
    req.iflag = cs.ChartData.cdSidereal ? SiderealFlag : 0;
    req.JD = cs.ChartData.cdJD;
    const tAcgLine line = AcgLine(req);
    // The map is centred on the equator at the line's own longitude, zoomed out to the region.
    MapPanTo(&line, 2, 0, line.CentreLon);
}

void TGeoForm::button_ClearACGClick()
{
    // The line is removed inside the running page, which keeps its position and zoom; the script
    // relies on the page's globals of these names.
    if (FBrowser)
        MapEngine()->RunJavaScript(FBrowser, QStringLiteral("vectorSrc.removeFeature(vectorFeature);"), {});
}

// ---------------------------------------------------------------------------------------------
// Clicks

void TGeoForm::GeoTimerTimer()
{
    // One request at a time: a page slower than the timer does not pile up questions.
    if (!FBrowser || FPolling)
        return;
    FPolling = true;
    // The view asked is remembered so that the answer can be matched against the current one.
    QWebEngineView *browser = FBrowser;
    // The page keeps its last click in the value attribute of the element coord; a page without
    // that element answers with an empty text.
    MapEngine()->RunJavaScript(browser, QStringLiteral("(function () { var e = document.getElementById('coord');"
                                                  " return e ? e.getAttribute('value') : ''; })()"),
                                   [this, browser](const QVariant &result) {
                                       // An answer of a page that has been replaced since is dropped.
                                       if (browser != FBrowser || !FPolling)
                                           return;
                                       FPolling = false;
                                       const QString value = result.toString();
                                       // The attribute keeps its value between polls, so an
                                       // unchanged one is the click already handled.
                                       if (value.isEmpty() || value == FInputField)
                                           return;
                                       // Stored before MapClick, whose modal question keeps the
                                       // timer running; the next tick would otherwise report the
                                       // same click again.
                                       FInputField = value;
                                       MapClick(value);
                                   });
}

void TGeoForm::MapClick(const QString &coord)
{
    // A click made during a calculation is dropped, not postponed, because its coordinates are
    // already noted as handled.
    if (!MainWindow || MainWindow->CalcBusy)
        return;
    const auto click = ParseMapClick(coord);
    if (!click)
        return;
    LonStr = MapDegreeText(click->Lon, true);
    LatStr = MapDegreeText(click->Lat, false);
    if (!RelocDialog)
        return;
    int answer = QDialog::Rejected;
    {
        // The inner scope returns the dialog to its owner before the chart is recalculated and the
        // map closed.
        const tLentDialog question(RelocDialog, this);
        answer = RelocDialog->exec();
    }
    // Every other result, closing the question included, leaves the chart as it was and the map
    // open.
    if (answer != TRelocDialog::ResultBirth && answer != TRelocDialog::ResultReloc)
        return;

    TMainWindow *w = MainWindow;
    const tOneTwoCo chart = ActiveChart();
    TInputPanelFrame *in = chart == one ? w->IFOne : w->IFTwo;
    TSecondPanelFrame *sf = chart == one ? w->SFOne : w->SFTwo;

    // Local mean time belongs to the old longitude: keep the chart's moment by writing that
    // offset out before the place changes.
    if (in->ui->tz->text().trimmed() == QStringLiteral("L")) {
        // Read here because the old longitude is overwritten below. A chart at 15 degrees east
        // keeps its offset of one hour even if the click is at 30 degrees east.
        double lon = 0, lat = 0;
        GetLatLon(in->ui->lon->text(), in->ui->lat->text(), lon, lat, DegSign);
        in->ui->tz->setText(LMTZoneText(lon));
    }

    if (answer == TRelocDialog::ResultBirth) {
        in->ui->lon->setText(LonStr);
        in->ui->lat->setText(LatStr);
        // The old place name no longer belongs to the coordinates. No name is looked up for the
        // new ones.
        in->ui->place->clear();
        // setChecked does not emit clicked, so what a click would do is called explicitly below;
        // the same goes for the relocation branch.
        sf->ui->button_relocoff->setChecked(true);
        if (chart == one)
            w->OnlyInputBarOne(false);
        else
            w->OnlyInputBarTwo(false);
        // The calculation is started with the radix button as its sender, as though that button
        // had been pressed.
        TButtonsFrame *bf = chart == one ? w->BFOne : w->BFTwo;
        if (chart == one)
            w->OneCalcClick(bf->ui->ButtonRadix);
        else
            w->TwoCalcClick(bf->ui->ButtonRadix);
    } else {
        // A relocation leaves the birth place fields alone and writes only to the second panel.
        sf->ui->lon_reloc->setText(LonStr);
        sf->ui->lat_reloc->setText(LatStr);
        sf->ui->place_reloc->clear();
        sf->ui->button_relocon->setChecked(true);
        if (chart == one)
            w->OnlyInputBarOne(true);
        else
            w->OnlyInputBarTwo(true);
        w->button_reloconClick(sf->ui->button_relocon);
    }
    // Comes last, because closing hides the window and FormHide then gives up the view whose
    // answer led here.
    done(QDialog::Accepted);
}
