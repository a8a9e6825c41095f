/*
 * Builds the panels of the main window's tabs from their designer forms and reads the moment and
 * place of an input panel as plain texts. Each frame creates its `ui` object in the constructor
 * and fills it with setupUi before anything touches a control; the frame owns that object and
 * deletes it. Only the buttons frame adjusts its controls beyond this.
 */
#include "Frames.h"

#include "ChartInput.h"
#include "SymbolFallback.h"

#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"
#include "ui_ExtdPanelFrame.h"
#include "ui_CompPanelFrame.h"
#include "ui_ButtonsFrame.h"
#include "ui_ListDetailPanelFrame.h"
#include "ui_MoveFrame.h"
#include "ui_DirGroupFrame.h"

TInputPanelFrame::TInputPanelFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TInputPanelFrame)
{
    ui->setupUi(this);
}

TInputPanelFrame::~TInputPanelFrame()
{
    // This frees only the structure of pointers; the controls are children of the frame and go
    // with QWidget's own destructor, which runs after this one. The same holds for the other
    // frames.
    delete ui;
}

tPanelTexts MomentTexts(const TInputPanelFrame *panel)
{
    // The texts are taken as typed, neither trimmed nor checked, so a caller must be ready for
    // empty or malformed ones.
    tPanelTexts p;
    p.Date = panel->ui->date->text();
    p.Time = panel->ui->time->text();
    p.Zone = panel->ui->tz->text();
    p.Lon = panel->ui->lon->text();
    p.Lat = panel->ui->lat->text();
    return p;
}

TSecondPanelFrame::TSecondPanelFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TSecondPanelFrame)
{
    ui->setupUi(this);
}

TSecondPanelFrame::~TSecondPanelFrame()
{
    delete ui;
}

TExtdPanelFrame::TExtdPanelFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TExtdPanelFrame)
{
    ui->setupUi(this);
}

TExtdPanelFrame::~TExtdPanelFrame()
{
    delete ui;
}

TCompPanelFrame::TCompPanelFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TCompPanelFrame)
{
    ui->setupUi(this);
}

TCompPanelFrame::~TCompPanelFrame()
{
    delete ui;
}

TButtonsFrame::TButtonsFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TButtonsFrame)
{
    ui->setupUi(this);
    PreferSymbolFallbacks(ui->ButtonSave);
    // The save button comes and goes with unsaved changes; its place stays, so that the
    // buttons after it never move under the mouse.
    for (QWidget *w : {static_cast<QWidget *>(ui->ButtonSave), static_cast<QWidget *>(ui->LabelSave)}) {
        // sizePolicy() returns a copy, so the change takes effect only once it is set back on the
        // widget.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
}

TButtonsFrame::~TButtonsFrame()
{
    delete ui;
}

TListDetailPanelFrame::TListDetailPanelFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TListDetailPanelFrame)
{
    ui->setupUi(this);
}

TListDetailPanelFrame::~TListDetailPanelFrame()
{
    delete ui;
}

TMoveFrame::TMoveFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TMoveFrame)
{
    ui->setupUi(this);
}

TMoveFrame::~TMoveFrame()
{
    delete ui;
}

TDirGroupFrame::TDirGroupFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TDirGroupFrame)
{
    ui->setupUi(this);
}

TDirGroupFrame::~TDirGroupFrame()
{
    delete ui;
}
