#pragma once
// The atlas dialog: search a place in a country's place database, select it (coordinates and
// the zone for the date and time given), accept or discard.

#include "places/PlaceDatabase.h"
#include "places/PlaceListing.h"
#include "places/PlaceResultLines.h"

#include <QDialog>
#include <QStringList>

class tQuestionService;

namespace Ui {
class TAtlasDialog;
}

class TAtlasDialog : public QDialog
{
public:
    explicit TAtlasDialog(QWidget *parent = nullptr);
    ~TAtlasDialog() override;
    Ui::TAtlasDialog *ui;

    // What the caller sets before each run: the atlas folder, the language suffix, the
    // installed countries (codes and names, same index), the preselected country index (-1:
    // none) and the service that asks the repeated-hour question (nullptr answers No).
    QString AtlasDir, LanSuffix;
    QString ShippedAtlasDir; // the installed atlas; AtlasDir holds downloaded countries
    // A search lists at most this many places and says so when more match.
    int MaxListedPlaces = 2000;
    QStringList CountryListShort, CountryListLong;
    int CountryTag = -1;
    tQuestionService *Questions = nullptr;

    // The code of the country chosen in the combo, empty when none.
    QString SelectedCountryCode() const;

    void atlas_countryChange();
    void atlas_Search();
    void button_selectClick();

protected:
    // One modal run is one activation: message boxes shown by the dialog do not reset it.
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormActivate();
    void FormDeactivate();
    void ClearZone();
    void SelectFailed(const QString &ruleKey, const QString &reason = QString());

    tPlaceDatabase PlacesDB;
    // The places of lb_places and their lines, kept from one search to the next.
    tPlaceListing Places;
    tPlaceLines PlaceLines;
    QStringList RegionList;
    bool NoRegions = true;
    bool SearchCleared = false; // a place database was opened in this dialog
    QMetaObject::Connection FCountryChange;
};

extern TAtlasDialog *AtlasDialog;
