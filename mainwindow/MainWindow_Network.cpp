// The program's two network features: the atlas download window and the update check.
// Both use the setting [Server] BaseURL; while it is empty nothing goes over the network.

#include "AtlasDialog.h"
#include "LoadAtlasForm.h"
#include "MainWindow.h"
#include "UpdateCheck.h"

#include <QDesktopServices>

void TMainWindow::ConnectNetworkCommands()
{
    FUpdateCheck = new tUpdateCheck(this);
    FUpdateCheck->OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // Ending the program goes through the window's close, which asks about unsaved charts.
    FUpdateCheck->Quit = [this] { close(); };
    VerifyUpdate = [this] { FUpdateCheck->Start(Prefs.BaseURL, Languages.LanSuffix, Questions()); };
    ShowAtlasDownload = [this] { return ShowLoadAtlas(); };
    // A transfer still running when the program ends is stopped and its file removed.
    WorkerStopHooks.push_back([] {
        if (LoadAtlasForm)
            LoadAtlasForm->FormHide();
    });
}

bool TMainWindow::ShowLoadAtlas()
{
    if (CalcBusy || !LoadAtlasForm)
        return false;
    TLoadAtlasForm *f = LoadAtlasForm;
    f->AtlasDir = AtlasDir;
    f->ShippedAtlasDir = ShippedAtlasDir;
    f->LanSuffix = Languages.LanSuffix;
    f->BaseURL = Prefs.BaseURL;
    f->InstalledNames = CountryListLong;
    f->Questions = Questions();
    f->EnumAtlasCountries = [this] {
        if (EnumAtlasCountries)
            EnumAtlasCountries();
        return CountryListLong;
    };
    f->PickInstalled = [](int index) {
        if (AtlasDialog)
            AtlasDialog->CountryTag = index;
    };
    return f->exec() == QDialog::Accepted;
}
