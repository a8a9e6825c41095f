// Wiring of the window's controls to its handlers, and the "now" filling of the input panels.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Frames.h"
#include "LangData.h"
#include "ui_ButtonsFrame.h"
#include "ui_InputPanelFrame.h"

#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QPlainTextEdit>

void TMainWindow::ConnectControls()
{
    connect(ui->Toggle600, &QToolButton::clicked, this, [this] { Toggle600Click(); });
    connect(ui->button_mundane, &QPushButton::clicked, this, [this] { button_mundaneClick(); });
    connect(ui->cbLanguages, &QComboBox::currentIndexChanged, this, [this](int) { cbLanguagesClick(); });
    connect(ui->SavePreferences, &QPushButton::clicked, this, [this] { SavePrefsClick(ui->SavePreferences); });
    connect(ui->RestorePreferences, &QPushButton::clicked, this,
            [this] { LoadPrefsClick(ui->RestorePreferences); });
    connect(ui->def_combo_hsys, &QComboBox::currentIndexChanged, this, [this](int) { def_combo_hsysChange(); });
    connect(ui->rgLilith_0, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rgLilithChange(0);
    });
    connect(ui->rgLilith_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rgLilithChange(1);
    });

    for (QLineEdit *e : WeightEdits())
        connect(e, &QLineEdit::textChanged, this, [this] { updateweightsum(); });

    // The "now" buttons replace the chart: refused while a search runs or when the user
    // keeps unsaved changes.
    connect(BFOne->ui->ButtonNow, &QToolButton::clicked, this, [this] {
        if (CalcBusy || AbortIfNotSaved(false))
            return;
        one_button_nowClick();
    });
    connect(BFTwo->ui->ButtonNow, &QToolButton::clicked, this, [this] {
        if (CalcBusy || AbortIfNotSaved(false))
            return;
        two_button_nowClick();
    });

    // Any edit of an input panel makes its chart unsaved.
    auto watchPanel = [this](TInputPanelFrame *panel, ChartSpace &space) {
        auto changed = [this, &space] {
            if (&space == &One)
                SetSaveOne(true, One.CalcWhat);
            else
                SetSaveTwo(true, Two.CalcWhat);
        };
        for (QLineEdit *e : panel->findChildren<QLineEdit *>())
            connect(e, &QLineEdit::textChanged, this, changed);
        connect(panel->ui->Comment, &QPlainTextEdit::textChanged, this, changed);
        connect(panel->ui->lb_kind, &QListWidget::currentRowChanged, this, changed);
    };
    watchPanel(IFOne, One);
    watchPanel(IFTwo, Two);
}

void TMainWindow::FillNow(TInputPanelFrame *panel)
{
    // The offset in force now, not the one noted at start: the program may have run
    // across a change to or from summer time.
    InitTimeDiff();
    const QDateTime now = Now();
    auto *p = panel->ui;
    p->person->setText(GetTrans(QStringLiteral("Now")));
    p->date->setText(NowDateText(now));
    p->time->setText(NowTimeText(now));
    p->tz->setText(ZoneText(TimeDiff));
    panel->DSTState = DSTisActive ? 1 : 0;
    p->button_dst->setText(Languages.captions_DST.value(panel->DSTState));
    p->lon->setText(ui->def_lon->text());
    p->lat->setText(ui->def_lat->text());
    p->place->setText(ui->def_place->text());
    p->country->setText(ui->def_country->text());
    p->via->clear();
    p->Comment->clear();
    if (p->lb_kind->count() > 3)
        p->lb_kind->setCurrentRow(3);
    p->tzname->clear();
    panel->SourceState = 0;
    p->button_source->setText(Languages.captions_Source.value(0));
}
