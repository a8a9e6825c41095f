#include "AtlasDialog.h"
#include "ui_AtlasDialog.h"

#include "AppSeams.h"
#include "DegreeTexts.h"
#include "LangData.h"
#include "Messages.h"
#include "places/PlaceKey.h"
#include "places/PlaceRecord.h"
#include "places/PlaceResultLines.h"
#include "places/RegionList.h"
#include "RuleKey.h"
#include "tz/TimeZoneRules.h"

#include <QDir>
#include <QFile>
#include <QShowEvent>

TAtlasDialog *AtlasDialog = nullptr;

namespace {

// Rule files are a few kilobytes; a far larger file is not one.
constexpr qint64 kMaxRuleFile = 4 * 1024 * 1024;

bool LoadRuleLines(const QString &path, QStringList &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxRuleFile)
        return false;
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QLatin1Char('\r'));
    lines = text.split(QLatin1Char('\n'));
    return true;
}

} // namespace

TAtlasDialog::TAtlasDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TAtlasDialog)
{
    ui->setupUi(this);
    setFixedSize(size());
    connect(ui->button_search, &QPushButton::clicked, this, [this] { atlas_Search(); });
    connect(ui->button_select, &QPushButton::clicked, this, [this] { button_selectClick(); });
    connect(ui->lb_places, &QListWidget::itemDoubleClicked, this, [this] { button_selectClick(); });
    // The zone found belongs to the date and time it was found for: a moment typed after
    // the selection needs the place selected again.
    connect(ui->atlas_date, &QLineEdit::textEdited, this, [this] { ClearZone(); });
    connect(ui->atlas_time, &QLineEdit::textEdited, this, [this] { ClearZone(); });
    connect(ui->button_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->button_discard, &QPushButton::clicked, this, &QDialog::reject);
    // Return in the place edit searches instead of closing the dialog.
    ui->button_search->setAutoDefault(true);
    ui->button_search->setDefault(true);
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
    return CountryListShort.value(ui->atlas_country->currentIndex());
}

void TAtlasDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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
    for (QLabel *label : {ui->alPlace, ui->alCountry, ui->alDate, ui->alTime, ui->alStep1, ui->alStep2,
                          ui->alStep3, ui->alLon, ui->alLat, ui->alTZ, ui->alDST, ui->alTZName})
        label->setText(GetTrans(label->objectName()));

    disconnect(FCountryChange);
    ui->atlas_country->clear();
    ui->atlas_country->addItems(CountryListLong);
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
    PlacesList.clear();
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
    PlacesList.clear();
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
    const QDir dir(AtlasDir);
    const QString dbPath = dir.filePath(QStringLiteral("places_") + cc.toLower() + QStringLiteral(".db3"));
    if (!QFile::exists(dbPath) || !PlacesDB.Open(dbPath)) {
        SimpleMessage(GetTrans(QStringLiteral("aMsgIndex")) + QLatin1Char(' ') + cc + QLatin1Char(' ')
                      + GetTrans(QStringLiteral("aNotFound")));
        ui->button_search->setEnabled(false);
        return;
    }
    ui->button_search->setEnabled(true);
    SearchCleared = true;
    RegionList = LoadRegionList(dir.filePath(QStringLiteral("regions_") + cc.toLower() + QStringLiteral(".idx")));
    NoRegions = RegionList.isEmpty();
}

void TAtlasDialog::atlas_Search()
{
    if (!SearchCleared || !PlacesDB.IsOpen()) {
        ui->button_search->setEnabled(false);
        return;
    }
    ui->lb_places->clear();
    PlacesList.clear();

    const QString cc = SelectedCountryCode();
    const tPlaceDatabase::tSearchResult found = PlacesDB.Search(Prepare(ui->atlas_place->text()));
    if (!found.Ok) {
        SimpleMessage(GetTrans(QStringLiteral("aMsgIndex")) + QLatin1Char(' ') + cc + QLatin1Char(' ')
                      + GetTrans(QStringLiteral("aNotFound")));
        return;
    }
    const QStringList &regions = NoRegions ? QStringList() : RegionList;
    PlacesList = found.FullNames;
    ui->lb_places->addItems(PlaceResultLines(found.Hits, IsUSCountry(cc), regions, cc));
    if (found.Skipped > 0)
        SimpleMessage(GetTrans(QStringLiteral("aMsgBadPlaces")) + QLatin1Char(' ') + QString::number(found.Skipped));
}

void TAtlasDialog::button_selectClick()
{
    if (ui->lb_places->count() == 1)
        ui->lb_places->setCurrentRow(0);
    const int row = ui->lb_places->currentRow();
    if (row < 0 || ui->lb_places->selectedItems().isEmpty() || row >= PlacesList.size()) {
        SimpleMessage(GetTrans(QStringLiteral("aMsgSelect")));
        return;
    }
    // A new selection: the zone of an earlier one must not be accepted with this place.
    ClearZone();

    tPlaceRecord place;
    if (!ParsePlaceRecord(PlacesList[row], place)) {
        ui->atlas_lon->clear();
        ui->atlas_lat->clear();
        SimpleMessage(GetTrans(QStringLiteral("aMsgBadPlace")) + QLatin1Char(' ') + PlaceName(PlacesList[row]).left(80));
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
    if (fileName.isEmpty() || !LoadRuleLines(QDir(AtlasDir).filePath(fileName), lines)) {
        SelectFailed(ruleKey);
        return;
    }
    tTZServices services;
    services.AskYesNo = [this](const QString &text) {
        return Questions && Questions->AskWith(text, tQuestionButtons::YesNo) == tAnswer::Yes;
    };
    services.Inform = [](const QString &text) { SimpleMessage(text); };
    tTZResult zone;
    QString error;
    if (!DetermineTimeZone(lines, ui->atlas_date->text(), ui->atlas_time->text(), LanSuffix, services, zone, &error)) {
        SelectFailed(ruleKey);
        return;
    }
    ui->atlas_tz->setText(zone.TZ);
    ui->atlas_dst->setText(zone.DST);
    ui->atlas_tzname->setText(zone.TZName);
    ui->alRuleDesc->setText(zone.Desc);
    ui->button_accept->setEnabled(true);
}

void TAtlasDialog::SelectFailed(const QString &ruleKey)
{
    ClearZone();
    SimpleMessage(GetTrans(QStringLiteral("aMsgTZ")) + QLatin1Char(' ') + ruleKey.left(60).toUpper() + QLatin1Char(' ')
                  + GetTrans(QStringLiteral("aNotFound")));
}
