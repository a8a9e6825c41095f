// The map command of the main window: both charts' map buttons open the world map.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "GeoForm.h"

#include <QToolButton>

void TMainWindow::ConnectMapCommands()
{
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->ShowGeoOne), static_cast<QAbstractButton *>(ui->ShowGeoTwo)})
        connect(b, &QAbstractButton::clicked, this, [this, b] { ShowGeoClick(b); });
}

void TMainWindow::ShowGeoClick(QObject *sender)
{
    (void)sender;
    if (CalcBusy || !GeoForm)
        return;
    // The map's own atlas button goes through the atlas command, which puts the accepted
    // place into the map's coordinate fields and then goes there.
    GeoForm->AtlasCommand = [this](QObject *s) { button_atlasClick(s); };
    // The map draws the lines of the chart whose wheel stays in view behind it.
    EnsureSpaceDrawn(ActiveWheel());
    MapGoClick = [] {
        if (GeoForm)
            GeoForm->button_gotoClick();
    };
    GeoForm->exec();
}
