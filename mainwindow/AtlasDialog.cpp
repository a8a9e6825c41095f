/*
 * Finds a place and the time zone that applies there at a given date and time, in three stages:
 * choosing a country opens its place database, a search fills the list, and selecting a row fills
 * in the position and works out the zone from a rule file. Changing the country, date or time
 * withdraws the zone and disables Accept, which only a successful selection enables. List rows
 * serve as indexes into Places, so the two must stay in step. Showing the dialog sets up its texts
 * and country; done() closes the database but leaves the edits readable.
 */
#include "AtlasDialog.h"
#include "ui_AtlasDialog.h"

#include "AppSeams.h"
#include "DegreeTexts.h"
#include "LangData.h"
#include "Messages.h"
#include "places/AtlasFolders.h"
#include "places/PlaceKey.h"
#include "places/PlaceRecord.h"
#include "places/PlaceResultLines.h"
#include "places/RegionList.h"
#include "RuleKey.h"
#include "UiLog.h"
#include "tz/TimeZoneRules.h"

#include <QDir>
#include <QFile>
#include <QShowEvent>

TAtlasDialog *AtlasDialog = nullptr;

TAtlasDialog::TAtlasDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TAtlasDialog)
{
    ui->setupUi(this);
    // setupUi has just given the dialog its designed size; freezing it any earlier would fix the
    // wrong one.
    setFixedSize(size());
    connect(ui->button_search, &QPushButton::clicked, this, [this] { atlas_Search(); });
    connect(ui->button_select, &QPushButton::clicked, this, [this] { button_selectClick(); });
    connect(ui->lb_places, &QListWidget::itemDoubleClicked, this, [this] { button_selectClick(); });
    // The zone found belongs to the date and time it was found for: a moment typed after
    // the selection needs the place selected again.
    connect(ui->atlas_date, &QLineEdit::textEdited, this, [this] { ClearZone(); });
    // textEdited is emitted for typing but not for setText, so a time filled in by code does not
    // withdraw the zone.
    connect(ui->atlas_time, &QLineEdit::textEdited, this, [this] { ClearZone(); });
    connect(ui->button_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->button_discard, &QPushButton::clicked, this, &QDialog::reject);
    // Return in the place edit searches instead of closing the dialog.
    ui->button_search->setAutoDefault(true);
    ui->button_search->setDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take Return away from the search.
    ui->button_accept->setAutoDefault(false);
    ui->button_discard->setAutoDefault(false);
    ui->button_select->setAutoDefault(false);
}

TAtlasDialog::~TAtlasDialog()
{
    if (AtlasDialog == this)
        AtlasDialog = nullptr;
    delete ui;
}

QString TAtlasDialog::SelectedCountryCode() const
{
    // value() gives an empty text for an index outside the list, including -1 when nothing is
    // chosen; atlas_countryChange takes that as no country. The short and long lists must run in
    // the same order.
    return CountryListShort.value(ui->atlas_country->currentIndex());
}

void TAtlasDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; setting up again then would wipe the user's selection.
    if (!event->spontaneous())
        FormActivate();
}

void TAtlasDialog::done(int result)
{
    FormDeactivate();
    QDialog::done(result);
}

void TAtlasDialog::FormActivate()
{
    setWindowTitle(GetTrans(QStringLiteral("Atlas")));
    ui->button_accept->setText(GetTrans(QStringLiteral("abaccept")));
    ui->button_discard->setText(GetTrans(QStringLiteral("abdiscard")));
    ui->button_search->setText(GetTrans(QStringLiteral("absearch")));
    ui->button_select->setText(GetTrans(QStringLiteral("abselect")));
    // Each label's object name is also its language key, so renaming one in the form loses its
    // text.
    for (QLabel *label : {ui->alPlace, ui->alCountry, ui->alDate, ui->alTime, ui->alStep1, ui->alStep2,
                          ui->alStep3, ui->alLon, ui->alLat, ui->alTZ, ui->alDST, ui->alTZName})
        label->setText(GetTrans(label->objectName()));

    // Refilling the box can change its index several times; while disconnected, none of that opens
    // a database. The handler is then called once by hand, and reconnected last.
    disconnect(FCountryChange);
    ui->atlas_country->clear();
    ui->atlas_country->addItems(CountryListLong);
    // A CountryTag outside the list selects nothing, which leaves the search disabled.
    ui->atlas_country->setCurrentIndex(CountryTag >= 0 && CountryTag < CountryListLong.size() ? CountryTag : -1);
    ui->button_accept->setEnabled(false);
    atlas_countryChange();
    FCountryChange = connect(ui->atlas_country, &QComboBox::currentIndexChanged, this,
                             [this] { atlas_countryChange(); });
}

void TAtlasDialog::FormDeactivate()
{
    PlacesDB.Close();
    RegionList.clear();
    NoRegions = true;
    Places.Start(false);
    disconnect(FCountryChange);
}

void TAtlasDialog::ClearZone()
{
    ui->button_accept->setEnabled(false);
    for (QLineEdit *e : {ui->atlas_tz, ui->atlas_dst, ui->atlas_tzname})
        e->clear();
    ui->alRuleDesc->clear();
}

void TAtlasDialog::atlas_countryChange()
{
    // A new country starts a new selection: nothing of the old country's place may be
    // accepted with the new country's code.
    ui->lb_places->clear();
    Places.Start(false);
    ClearZone();
    ui->atlas_lon->clear();
    ui->atlas_lat->clear();
    PlacesDB.Close();

    const QString cc = SelectedCountryCode();
    if (cc.isEmpty()) {
        // No country chosen yet: nothing to open, and nothing to report.
        ui->button_search->setEnabled(false);
        return;
    }
    const tAtlasFolders folders{AtlasDir, ShippedAtlasDir};
    const QString dbPath = folders.PlacesFile(cc);
    if (dbPath.isEmpty() || !PlacesDB.Open(dbPath)) {
        SimpleMessage(GetTrans(QStringLiteral("aMsgIndex")) + QLatin1Char(' ') + cc + QLatin1Char(' ')
                      + GetTrans(QStringLiteral("aNotFound")));
        ui->button_search->setEnabled(false);
        return;
    }
    ui->button_search->setEnabled(true);
    SearchCleared = true;
    RegionList = LoadRegionList(folders.RegionsFile(cc));
    NoRegions = RegionList.isEmpty();
}

void TAtlasDialog::atlas_Search()
{
    if (!SearchCleared || !PlacesDB.IsOpen()) {
        ui->button_search->setEnabled(false);
        return;
    }
    ui->lb_places->clear();

    const QString cc = SelectedCountryCode();
    const tPlaceListing &found = Places;
    if (!PlacesDB.Search(Prepare(ui->atlas_place->text()), MaxListedPlaces, Places)) {
        // The file is there but cannot be searched: damaged, not "not found".
        qCWarning(lcUi) << "place database of" << cc << "cannot be searched:" << found.Error;
        SimpleMessage(GetTrans(QStringLiteral("aMsgPlacesDamaged")).arg(cc, found.Error.left(300)));
        return;
    }
    PlaceLines.Prepare(Places, IsUSCountry(cc), NoRegions ? QStringList() : RegionList, cc);
    QStringList lines;
    lines.reserve(qsizetype(PlaceLines.Size()));
    for (size_t i = 0; i < PlaceLines.Size(); ++i)
        lines.append(PlaceLines.Line(i));
    // The rows must keep this order: button_selectClick uses the row number as an index into
    // Places, so sorting the widget would pick a different place.
    ui->lb_places->addItems(lines);
    // An empty list alone would leave the user guessing whether the search ran at all.
    if (ui->lb_places->count() == 0 && found.Skipped == 0)
        SimpleMessage(GetTrans(QStringLiteral("aMsgNoPlace"))
                          .arg(ui->atlas_place->text().trimmed(), ui->atlas_country->currentText()));
    if (found.Truncated)
        SimpleMessage(GetTrans(QStringLiteral("aMsgTooManyPlaces")).arg(MaxListedPlaces));
    // With no rows and 3 skipped records, the "no place" message above is withheld and this one
    // gives the count instead.
    if (found.Skipped > 0)
        SimpleMessage(GetTrans(QStringLiteral("aMsgBadPlaces")) + QLatin1Char(' ') + QString::number(found.Skipped));
}

void TAtlasDialog::button_selectClick()
{
    // A single hit needs no click in the list before Select.
    if (ui->lb_places->count() == 1)
        ui->lb_places->setCurrentRow(0);
    const int row = ui->lb_places->currentRow();
    // A list can have a current row that is not selected, so both are checked, and the row must
    // also be a valid index into Places.
    if (row < 0 || ui->lb_places->selectedItems().isEmpty() || size_t(row) >= Places.Size()) {
        SimpleMessage(GetTrans(QStringLiteral("aMsgSelect")));
        return;
    }
    // A new selection: the zone of an earlier one must not be accepted with this place.
    ClearZone();

    tPlaceRecord place;
    const QString fullName = Places.FullName(size_t(row)).toString();
    if (!ParsePlaceRecord(fullName, place)) {
        // The edits may still show the position of an earlier place.
        ui->atlas_lon->clear();
        ui->atlas_lat->clear();
        SimpleMessage(GetTrans(QStringLiteral("aMsgBadPlace")) + QLatin1Char(' ') + PlaceName(fullName).left(80));
        return;
    }
    ui->atlas_lon->setText(StringFromLatLon(true, QChar(0x00B0), false, place.Lon));
    ui->atlas_lat->setText(StringFromLatLon(false, QChar(0x00B0), false, place.Lat));
    const QString cc = SelectedCountryCode();
    ui->atlas_place->setText(PlaceSelectedName(place, IsUSCountry(cc)));

    // The rule key comes from the database and becomes part of a file name: only a checked
    // key is used.
    const QString ruleKey = PlaceRuleKey(place, cc);
    const QString fileName = RuleFileName(ruleKey);
    QStringList lines;
    const QString rulePath = fileName.isEmpty() ? QString() : tAtlasFolders{AtlasDir, ShippedAtlasDir}.RuleFile(fileName, cc);
    // A refused key, an absent file and an unreadable one end alike: the position stays shown but
    // Accept stays disabled.
    if (rulePath.isEmpty() || !LoadRuleFile(rulePath, lines, nullptr)) {
        SelectFailed(ruleKey);
        return;
    }
    tTZServices services;
    services.AskYesNo = [this](const QString &text) {
        // Without a question service the answer counts as No.
        return Questions && Questions->AskWith(text, tQuestionButtons::YesNo) == tAnswer::Yes;
    };
    services.Inform = [](const QString &text) { SimpleMessage(text); };
    tTZResult zone;
    QString error;
    if (!DetermineTimeZone(lines, ui->atlas_date->text(), ui->atlas_time->text(), LanSuffix, services, zone, &error)) {
        SelectFailed(ruleKey, error);
        return;
    }
    // The zone fields are written together and only after success, so a failed determination never
    // leaves a partial zone on show.
    ui->atlas_tz->setText(zone.TZ);
    ui->atlas_dst->setText(zone.DST);
    ui->atlas_tzname->setText(zone.TZName);
    ui->alRuleDesc->setText(zone.Desc);
    ui->button_accept->setEnabled(true);
}

void TAtlasDialog::SelectFailed(const QString &ruleKey, const QString &reason)
{
    // The key is cut to 60 characters and the reason to 300, so odd file contents cannot swell the
    // message box.
    ClearZone();
    // A file that was read but refused names the line and what is wrong with it.
    SimpleMessage(GetTrans(QStringLiteral("aMsgTZ")) + QLatin1Char(' ') + ruleKey.left(60).toUpper() + QLatin1Char(' ')
                  + GetTrans(QStringLiteral("aNotFound"))
                  + (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason.left(300)));
}
