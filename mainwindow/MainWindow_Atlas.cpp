// The atlas commands: the lists of installed countries and the atlas buttons of the input
// panels, the relocation panels, the settings page and the map window.

#include "AtlasDialog.h"
#include "places/AtlasFolders.h"
#include "places/CountryIndex.h"
#include "Frames.h"
#include "LoadAtlasForm.h"
#include "MainWindow.h"
#include "ui_AtlasDialog.h"
#include "ui_InputPanelFrame.h"
#include "ui_MainWindow.h"
#include "ui_SecondPanelFrame.h"

#include <QLineEdit>
#include <QPushButton>

int TMainWindow::CountryIndex(const QString &code) const
{
    return CountryListShort.lastIndexOf(code.trimmed().toUpper());
}

void TMainWindow::EnumAtlasCountriesNow()
{
    InstalledCountries(tAtlasFolders{AtlasDir, ShippedAtlasDir}, Languages.LanSuffix, CountryListShort, CountryListLong);
}

void TMainWindow::ConnectAtlasCommands()
{
    EnumAtlasCountries = [this] { EnumAtlasCountriesNow(); };
    const QList<QAbstractButton *> buttons{IFOne->ui->button_atlas, IFTwo->ui->button_atlas, SFOne->ui->button_atlasreloc,
                                           SFTwo->ui->button_atlasreloc, ui->def_button_atlas};
    for (QAbstractButton *b : buttons)
        connect(b, &QAbstractButton::clicked, this, [this, b] { button_atlasClick(b); });
}

// Which panel gives the place, the country and the moment, and which takes the place.
struct tAtlasSource
{
    TInputPanelFrame *Input = nullptr;  // a chart's panel: place and moment
    TInputPanelFrame *Moment = nullptr; // the panel whose moment the dialog shows
    TSecondPanelFrame *Reloc = nullptr; // a relocation panel
    bool Settings = false;              // the default place of the settings
    bool Map = false;                   // the map window
};

void TMainWindow::button_atlasClick(QObject *sender)
{
    if (CalcBusy || !AtlasDialog)
        return;
    TAtlasDialog *dlg = AtlasDialog;
    const tAtlasSource from = FillAtlasDialog(sender);

    // A country without an installed atlas goes to the download window first; it sets the
    // tag when the user picks an installed country there. Without that window the dialog
    // opens with no country chosen, so that one can be picked from the combo.
    if (dlg->CountryTag < 0 && ShowAtlasDownload && !ShowAtlasDownload())
        return;

    dlg->AtlasDir = AtlasDir;
    dlg->ShippedAtlasDir = ShippedAtlasDir;
    dlg->LanSuffix = Languages.LanSuffix;
    dlg->CountryListShort = CountryListShort;
    dlg->CountryListLong = CountryListLong;
    dlg->Questions = Questions();
    if (dlg->exec() != QDialog::Accepted)
        return;

    TakeAtlasPlace(from, sender);
}

// The dialog emptied and filled with the place, the country and the moment of the panel
// the command came from.
tAtlasSource TMainWindow::FillAtlasDialog(QObject *sender)
{
    TAtlasDialog *dlg = AtlasDialog;
    auto *a = dlg->ui;
    for (QLineEdit *e : {a->atlas_lon, a->atlas_lat, a->atlas_tz, a->atlas_dst, a->atlas_tzname})
        e->clear();
    a->alRuleDesc->clear();

    // The country of the place; without an installed atlas the download window names it.
    const auto forCountry = [this, dlg](const QString &country) {
        dlg->CountryTag = CountryIndex(country);
        if (LoadAtlasForm)
            LoadAtlasForm->ForCountry = country;
    };
    tAtlasSource from;
    from.Settings = sender == ui->def_button_atlas;
    from.Map = sender && sender->objectName() == QLatin1String("geo_button_atlas");
    if (sender == IFOne->ui->button_atlas || sender == IFTwo->ui->button_atlas) {
        from.Input = from.Moment = sender == IFOne->ui->button_atlas ? IFOne : IFTwo;
        a->atlas_place->setText(from.Input->ui->place->text());
        forCountry(from.Input->ui->country->text());
    } else if (sender == SFOne->ui->button_atlasreloc || sender == SFTwo->ui->button_atlasreloc) {
        from.Reloc = sender == SFOne->ui->button_atlasreloc ? SFOne : SFTwo;
        from.Moment = from.Reloc == SFOne ? IFOne : IFTwo;
        a->atlas_place->setText(from.Reloc->ui->place_reloc->text());
        forCountry(from.Reloc->ui->country_reloc->text());
    } else if (from.Settings) {
        from.Moment = IFOne;
        a->atlas_place->setText(ui->def_place->text());
        forCountry(ui->def_country->text());
    } else if (from.Map) {
        from.Moment = IFOne;
        a->atlas_place->clear();
        forCountry(IFOne->ui->country->text());
    }
    if (from.Moment) {
        a->atlas_date->setText(from.Moment->ui->date->text());
        a->atlas_time->setText(from.Moment->ui->time->text());
    }
    return from;
}

// The chosen place into the panel, the settings or the map the command came from.
void TMainWindow::TakeAtlasPlace(const tAtlasSource &from, QObject *sender)
{
    auto *a = AtlasDialog->ui;
    const QString code = AtlasDialog->SelectedCountryCode();
    if (from.Input) {
        auto *p = from.Input->ui;
        p->date->setText(a->atlas_date->text());
        p->time->setText(a->atlas_time->text());
        p->place->setText(a->atlas_place->text());
        p->country->setText(code);
        p->lon->setText(a->atlas_lon->text());
        p->lat->setText(a->atlas_lat->text());
        p->tz->setText(a->atlas_tz->text());
        p->tzname->setText(a->atlas_tzname->text());
        const QString dst = a->atlas_dst->text().trimmed();
        SetDST(dst == QLatin1String("0:30") ? 3 : dst.toInt(), p->button_dst);
        RefreshAll(sender);
    } else if (from.Reloc) {
        auto *s = from.Reloc->ui;
        s->place_reloc->setText(a->atlas_place->text());
        s->country_reloc->setText(code);
        s->lon_reloc->setText(a->atlas_lon->text());
        s->lat_reloc->setText(a->atlas_lat->text());
        s->button_relocon->setChecked(true);
        button_reloconClick(s->button_relocon);
    } else if (from.Settings) {
        ui->def_place->setText(a->atlas_place->text());
        ui->def_country->setText(code);
        ui->def_lon->setText(a->atlas_lon->text());
        ui->def_lat->setText(a->atlas_lat->text());
    } else if (from.Map) {
        QWidget *mapWindow = qobject_cast<QWidget *>(sender)->window();
        if (auto *lon = mapWindow->findChild<QLineEdit *>(QStringLiteral("geo_lon")))
            lon->setText(a->atlas_lon->text());
        if (auto *lat = mapWindow->findChild<QLineEdit *>(QStringLiteral("geo_lat")))
            lat->setText(a->atlas_lat->text());
        if (MapGoClick)
            MapGoClick();
    }
}
