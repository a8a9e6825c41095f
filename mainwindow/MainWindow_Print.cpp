// Printing and copying the chart page: the space of the active tab is drawn again at print
// scale into the page's pieces, headed and labelled, and then printed or put on the
// clipboard as an image.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "Clock.h"
#include "Frames.h"
#include "LangData.h"
#include "Messages.h"
#include "PrintPage.h"
#include "TutorialForm.h"
#include "ui_ExtdPanelFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

tHeaderData HeaderOf(const TInputPanelFrame *in, const TSecondPanelFrame *sf)
{
    tHeaderData d;
    const auto *i = in->ui;
    d.date = i->date->text();
    d.time = i->time->text();
    d.tz = i->tz->text();
    d.tzname = i->tzname->text();
    d.country = i->country->text();
    d.lat = i->lat->text();
    d.lon = i->lon->text();
    d.place = i->place->text();
    d.dstTag = in->DSTState;
    const auto *s = sf->ui;
    d.relocOn = s->button_relocon->isChecked();
    d.lat_reloc = s->lat_reloc->text();
    d.lon_reloc = s->lon_reloc->text();
    d.place_reloc = s->place_reloc->text();
    return d;
}

// Colour of the partner's name: from the flags of the partner list's ninth entry.
QRgb PartnerColor(const tPlanetList *list)
{
    if (list && list->size() > 8 && (*list)[8]) {
        if ((*list)[8]->Progressed)
            return clGreen;
        if ((*list)[8]->Directed)
            return clBlue;
    }
    return clRed;
}

void Inform(tMsgKind kind, const QString &text)
{
    if (tMessageService *service = MessageService())
        service->Show(kind, text);
}

// Clears the guard and restores the cursor on every way out of a run.
class tPrintRun
{
public:
    explicit tPrintRun(bool &flag) : FFlag(flag) { FFlag = true; }
    ~tPrintRun()
    {
        if (FCursor)
            QApplication::restoreOverrideCursor();
        FFlag = false;
    }
    void BusyCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FCursor = true;
    }

private:
    bool &FFlag;
    bool FCursor = false;
};

} // namespace

void TMainWindow::ConnectPrintCommands()
{
    for (TExtdPanelFrame *cf : {CFOne, CFTwo, CFComp}) {
        QAbstractButton *b = cf->ui->PrintButton;
        connect(b, &QAbstractButton::clicked, this, [this, b] { PrintButtonClick(b); });
    }
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->CopyWheelOne),
                               static_cast<QAbstractButton *>(ui->CopyWheelTwo),
                               static_cast<QAbstractButton *>(ui->CopyWheelComp)})
        connect(b, &QAbstractButton::clicked, this, [this, b] { PrintButtonClick(b); });
    connect(ui->Tutorial, &QAbstractButton::clicked, this, [this] { TutorialClick(); });
    RunPrintDialog = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
}

void TMainWindow::TutorialClick()
{
    if (!TutorialForm)
        return;
    // An open tutorial may lie behind the main window or be minimised: it comes to the front.
    if (TutorialForm->isMinimized())
        TutorialForm->showNormal();
    else
        TutorialForm->show();
    TutorialForm->raise();
    TutorialForm->activateWindow();
}

void TMainWindow::ComposeChartPage(tOneTwoCo space, tChartPage &page, tPageHeader &header,
                                   bool withFooter)
{
    ChartSpace &s = Space(space);
    // The chart at print scale.
    page.Create();
    tDrawContext dc;
    DrawSpaceForPrint(dc, space, page.Layers);

    // Legends on the wheel piece.
    tWheelLegend legend;
    legend.cgAspects = dc.Space.cgAspects;
    legend.cgHarmonics = dc.Space.cgHarmonics;
    legend.SelPlanet = s.SelPlanet;
    legend.l1MultPlanets = s.CF->ui->l1MultPlanets->property("glyphs").toString();
    legend.l2MultPlanets = s.CF->ui->l2MultPlanets->property("glyphs").toString();
    legend.ZodiacMode = ui->rgZodiacMode_1->isChecked() ? ui->rgZodiacMode_1->text()
                                                         : ui->rgZodiacMode_0->text();
    legend.HouseSystem = ui->def_combo_hsys->currentText();
    legend.Midpoints = s.Midpoints;
    WriteWheelLegends(page.Layers.rWheel, legend);

    // Header.
    header = tPageHeader();
    header.Which = space;
    header.PersonOne = IFOne->ui->person->text();
    header.PersonTwo = IFTwo->ui->person->text();
    header.CompHasSyn = Comp.HasSyn;
    const tPlanetList *partner = nullptr;
    if (space == one) {
        header.Synastry = OneHasSyn();
        header.PartnerIsEvent = IFTwo->ui->lb_kind->currentRow() == 3;
        header.Block = HeaderOf(IFOne, SFOne);
        partner = Two.PlanetList.get();
    } else if (space == two) {
        header.Synastry = TwoHasSyn();
        header.PartnerIsEvent = IFOne->ui->lb_kind->currentRow() == 3;
        header.Block = HeaderOf(IFTwo, SFTwo);
        partner = One.PlanetList.get();
    } else {
        header.Synastry = CompHasSyn() > 0;
        partner = CompHasSyn() == 1 ? One.PlanetList.get() : Two.PlanetList.get();
    }
    header.PartnerColor = PartnerColor(partner);
    WritePageHeader(page.rHeader, header);

    if (withFooter)
        WritePageFooter(page.rFooter, CurrentClock()->Today());
}

void TMainWindow::PrintButtonClick(QObject *sender)
{
    // Printing is synchronous, but the print dialog and message boxes run event loops in
    // which a second click could arrive.
    if (FPrinting) {
        Inform(tMsgKind::Information, GetTrans(QStringLiteral("Already printing")));
        return;
    }
    if (CalcBusy)
        return;
    const tOneTwoCo space = ActiveSpace();
    ChartSpace &s = Space(space);
    if (!s.PlanetList)
        return; // nothing calculated yet: there is no page
    // The page takes the extended panel's texts.
    EnsureSpaceDrawn(space);
    tPrintRun run(FPrinting);

    const QObject *copyButton = space == one ? static_cast<QObject *>(ui->CopyWheelOne)
                                : space == two ? static_cast<QObject *>(ui->CopyWheelTwo)
                                               : static_cast<QObject *>(ui->CopyWheelComp);
    const bool copy = sender == copyButton;

    std::unique_ptr<QPrinter> printer;
    if (!copy) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setResolution(600);
        // The dialog proposes the document's name as the PDF file's name.
        tPageHeader names;
        names.Which = space;
        names.PersonOne = IFOne->ui->person->text();
        names.PersonTwo = IFTwo->ui->person->text();
        names.CompHasSyn = Comp.HasSyn;
        printer->setDocName(ProposedPdfName(names));
        if (!RunPrintDialog || !RunPrintDialog(*printer))
            return;
    }
    run.BusyCursor();

    tChartPage page;
    tPageHeader header;
    ComposeChartPage(space, page, header, !copy);

    if (copy) {
        QApplication::clipboard()->setImage(ChartClipboardImage(page));
        Inform(tMsgKind::Information,
               GetTrans(QStringLiteral("TheChart")) + u' ' + GetTrans(QStringLiteral("copied")));
        return;
    }

    // The scale comes from the page the device really has, whatever resolution it granted.
    const tPageFit fit = FitChartPage(QSizeF(printer->width(), printer->height()));
    printer->setDocName(QStringLiteral("Kestrom - ") + PageNameLine(header));
    QPainter painter;
    if (!fit.Fits() || !painter.begin(printer.get())) {
        Inform(tMsgKind::Error, GetTrans(QStringLiteral("PrintFailed")));
        return;
    }
    PaintChartPage(painter, page, fit);
    if (!painter.end())
        Inform(tMsgKind::Error, GetTrans(QStringLiteral("PrintFailed")));
}
