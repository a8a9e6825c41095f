#pragma once
// The world map: a place of the active chart on a map page, astrocartography lines, and a
// click on the map turned into a new birth place or a relocation of that chart.
//
// The page is built from the templates "geo3.html" / "poly3.html" of the program folder
// and loaded with that folder as its base address, so that the shipped scripts and world
// outline beside it are found and nothing comes from the network. The page keeps the last
// click in its element "coord"; a 500 ms timer polls it. The web engine comes from a plugin
// (MapEngine.h) that is loaded when the map is first shown.

#include "ChartTypes.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;
class QWebEngineProfile;
class QWebEngineView;
struct tAcgLine;

namespace Ui {
class TGeoForm;
}

class TGeoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGeoForm(QWidget *parent = nullptr);
    ~TGeoForm() override;
    // Showing first prepares the window (see PrepareWindow).
    void setVisible(bool visible) override;
    Ui::TGeoForm *ui;

    // The clicked point as degree texts, read by the relocation question.
    QString LonStr, LatStr;

    // The main window's atlas command, run with geo_button_atlas as sender; it writes the
    // chosen place into geo_lon / geo_lat and calls button_gotoClick.
    std::function<void(QObject *)> AtlasCommand;

    // Writes a place into geo_lon and geo_lat (the atlas command, the eclipse of a chart).
    void SetPlaceTexts(const QString &lon, const QString &lat);

    void button_gotoClick();
    void geo_lonlatExit(QObject *sender);
    void geo_button_atlasClick();
    void button_ShowACGClick();
    void button_ClearACGClick();
    void GeoTimerTimer();
    // The click whose "coord" value is given: asks whether it becomes the birth place or
    // a relocation of the active chart and applies the answer.
    void MapClick(const QString &coord);
    // Builds the page (with the line when it has points) and shows it.
    void MapPanTo(const tAcgLine *line, int zoom, double lat, double lon);

    // The page while the window is shown (nullptr otherwise).
    QWebEngineView *Browser() const { return FBrowser; }
    // The pages' profile, made on first use: the web engine starts only when the map is
    // first needed.
    QWebEngineProfile *Profile();
    // The page text last loaded.
    const QString &CurrSrc() const { return FCurrSrc; }
    QTimer *GeoTimer() const { return FGeoTimer; }

signals:
    // The page has drawn its map.
    void PageReady();
    // A page has been loaded into the view.
    void PageLoaded();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Qt 6.4 rebuilds a shown window's native window when the page's first drawing surface
    // appears in it; the rebuilt window is no longer modal (the main window behind it takes
    // input) and, under X, lands in the screen's corner. The first page of the window's
    // life is therefore loaded before the window is first shown.
    void PrepareWindow();
    void CreateBrowser();
    void FormShow();
    void FormHide();
    void TranslateForm();
    tOneTwoCo ActiveChart() const;

    QWebEngineView *FBrowser = nullptr;
    QWebEngineProfile *FProfile = nullptr;
    QTimer *FGeoTimer = nullptr;
    QStringList FMapSrc;    // the template loaded last
    QString FCurrSrc;       // the page after the placeholders were replaced
    int FInitialZoom = -1;  // zoom of the next pan; -1: the default
    QString FInputField;    // the "coord" value seen last
    bool FPolling = false;  // a read of "coord" is under way
    bool FEngineReported = false; // the web engine could not be loaded, and the user was told
    bool FWindowPrepared = false;
};

extern TGeoForm *GeoForm;
