// Loading and saving chart files, and the chart record of the input panels.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AAF.h"
#include "CommentBounds.h"
#include "Frames.h"
#include "LangData.h"
#include "Messages.h"
#include "ui_ButtonsFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <functional>

// ---------------------------------------------------------------------------------------------
// Dialog services

tAnswer MessageBoxQuestions::AskWith(const QString &text, tQuestionButtons buttons)
{
    if (buttons == tQuestionButtons::YesNoCancel)
        return Ask(text);
    QMessageBox box(FParent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (buttons == tQuestionButtons::YesNo) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? tAnswer::Yes : tAnswer::No;
    }
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? tAnswer::Yes : tAnswer::Cancel;
}

QString QtFileDialogs::OpenFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(FParent, title, folder, filter);
}

QString QtFileDialogs::SaveFileName(const QString &title, const QString &folder, const QString &proposedName,
                                    const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(FParent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

tFileDialogService *TMainWindow::FileDialogs()
{
    if (FSeams.FileDialogs)
        return FSeams.FileDialogs;
    if (!FOwnFileDialogs)
        FOwnFileDialogs = std::make_unique<QtFileDialogs>(this);
    return FOwnFileDialogs.get();
}

// ---------------------------------------------------------------------------------------------
// Small helpers

namespace {

void ErrorDialog(const QString &text)
{
    if (MessageService())
        MessageService()->Show(tMsgKind::Error, text);
}

// The words of a read error that tell the user where the file went wrong.
QString ReadErrorDetails(const tAAFReadResult &r)
{
    QString where = AAFRecordName(r.Record);
    if (r.Index >= 0)
        where += QStringLiteral(" %1").arg(r.Index + 1);
    if (r.Field != tAAFField::None)
        where += QStringLiteral(", ") + AAFFieldLabel(r.Field);
    if (!r.Text.isEmpty())
        where += QStringLiteral(": \"") + r.Text + u'"';
    return where;
}

// The comment memo as lines: an empty memo has none.
QStringList MemoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

// Runs a function when the mouse enters (true) or leaves (false) a widget.
class tHoverWatch : public QObject
{
public:
    tHoverWatch(QWidget *widget, std::function<void(bool)> onHover) : QObject(widget), FOnHover(std::move(onHover))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            FOnHover(true);
        else if (event->type() == QEvent::Leave)
            FOnHover(false);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> FOnHover;
};

} // namespace

tOneTwoCo TMainWindow::ActiveWheel() const
{
    return ui->MainPanel->currentWidget() == ui->WheelOne ? one : two;
}

// ---------------------------------------------------------------------------------------------
// The chart record of the panels

tAAFChart TMainWindow::ChartFromPanels(tOneTwoCo space) const
{
    const TInputPanelFrame *in = space == one ? IFOne : IFTwo;
    const TSecondPanelFrame *sf = space == one ? SFOne : SFTwo;
    const ChartSpace &cs = space == one ? One : Two;
    const auto *p = in->ui;
    const auto *s = sf->ui;

    tAAFChart c;
    c.Person = p->person->text();
    c.Kind = qBound(0, p->lb_kind->currentRow(), int(akComposite));
    c.Date = p->date->text();
    c.Time = p->time->text();
    c.Zone = p->tz->text();
    c.ZoneName = p->tzname->text();
    c.DST = in->DSTState;
    c.Source = in->SourceState;
    c.Place = p->place->text();
    c.Country = p->country->text();
    c.Lon = p->lon->text();
    c.Lat = p->lat->text();
    c.Via = p->via->text();
    c.Comment = MemoLines(p->Comment);
    // The box shows the beginning of a long comment; unedited, the whole one is kept.
    const tCutComment &cut = CutComments[space == one ? 0 : 1];
    if (!cut.Shown.isEmpty() && c.Comment == cut.Shown) {
        c.Comment = cut.Full;
        c.WholeComment = cut.Whole;
    }

    c.RelocLon = s->lon_reloc->text();
    c.RelocLat = s->lat_reloc->text();
    c.RelocPlace = s->place_reloc->text();
    c.RelocCountry = s->country_reloc->text();
    c.RelocOn = s->button_relocon->isChecked();
    for (int i = 0; i < s->cb_reloc->count(); ++i)
        c.Relocations.append({s->cb_reloc->itemText(i), cs.CountryList.value(i), cs.LonList.value(i),
                              cs.LatList.value(i)});
    c.RelocIndex = s->cb_reloc->currentIndex();
    for (int i = 0; i < s->cb_event->count(); ++i)
        c.Events.append({s->cb_event->itemText(i),
                         i < int(cs.EventList.size()) ? cs.EventList[size_t(i)] : QStringList()});
    c.EventIndex = s->cb_event->currentIndex();
    return c;
}

void TMainWindow::ChartToPanels(tOneTwoCo space, const tAAFChart &c)
{
    TInputPanelFrame *in = space == one ? IFOne : IFTwo;
    TSecondPanelFrame *sf = space == one ? SFOne : SFTwo;
    ChartSpace &cs = space == one ? One : Two;
    auto *p = in->ui;
    auto *s = sf->ui;

    p->person->setText(c.Person);
    p->date->setText(c.Date);
    p->time->setText(c.Time);
    p->tz->setText(c.Zone);
    p->tzname->setText(c.ZoneName);
    p->place->setText(c.Place);
    p->country->setText(c.Country);
    p->lon->setText(c.Lon);
    p->lat->setText(c.Lat);
    p->via->setText(c.Via);
    const tBoundedComment comment = BoundComment(c.Comment);
    p->Comment->setPlainText(comment.Lines.join(u'\n'));
    // A record that holds the whole comment apart holds more lines than the box shows.
    const bool cut = comment.Cut || !c.WholeComment.isEmpty();
    CutComments[space == one ? 0 : 1] = cut ? tCutComment{comment.Lines, c.Comment, c.WholeComment} : tCutComment{};
    if (cut)
        SimpleMessage(GetTrans(QStringLiteral("CommentCut")));
    if (c.Kind >= 0 && c.Kind < p->lb_kind->count())
        p->lb_kind->setCurrentRow(c.Kind);
    SetDST(c.DST, p->button_dst);
    in->SourceState = c.Source;
    SetSource(p->button_source);

    s->lon_reloc->setText(c.RelocLon);
    s->lat_reloc->setText(c.RelocLat);
    s->place_reloc->setText(c.RelocPlace);
    s->country_reloc->setText(c.RelocCountry);
    s->button_relocon->setChecked(c.RelocOn);
    s->button_relocoff->setChecked(!c.RelocOn);

    // The combos and their lists change together; no selection handler runs meanwhile.
    {
        const QSignalBlocker blockReloc(s->cb_reloc);
        s->cb_reloc->clear();
        cs.CountryList.clear();
        cs.LonList.clear();
        cs.LatList.clear();
        for (const tAAFRelocation &r : c.Relocations) {
            s->cb_reloc->addItem(r.Place);
            cs.CountryList.append(r.Country);
            cs.LonList.append(r.Lon);
            cs.LatList.append(r.Lat);
        }
        s->cb_reloc->setCurrentIndex(c.RelocIndex < s->cb_reloc->count() ? c.RelocIndex : -1);
    }
    {
        const QSignalBlocker blockEvent(s->cb_event);
        s->cb_event->clear();
        cs.EventList.clear();
        for (const tAAFEvent &e : c.Events) {
            s->cb_event->addItem(e.Name);
            cs.EventList.push_back(e.Lines);
        }
        s->cb_event->setCurrentIndex(c.EventIndex < s->cb_event->count() ? c.EventIndex : -1);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void TMainWindow::button_loadClick()
{
    if (CalcBusy || AbortIfNotSaved(false))
        return;
    const QString fileName =
        FileDialogs()->OpenFileName(GetTrans(QStringLiteral("OpenTitle")), DataDir,
                                    GetTrans(QStringLiteral("fAAF")) + QStringLiteral(" (*.aaf *.qck)"));
    if (fileName.isEmpty())
        return;
    // Quick*Chart files and files of several charts belong to the group dialog.
    if (fileName.contains(QStringLiteral(".qck"), Qt::CaseInsensitive) || AAFIsMultiple(fileName)) {
        SimpleMessage(GetTrans(QStringLiteral("Err21*1")) + u'\n' + GetTrans(QStringLiteral("Err21*2")));
        return;
    }
    LoadHoroscope(fileName);
}

namespace {

// Why a chart file could not be read as text.
void ShowFileFailure(const tAAFFileResult &file, const QString &fileName)
{
    if (file.Status == tAAFFileStatus::NotFound) {
        ErrorDialog(GetTrans(QStringLiteral("File not found")));
    } else if (file.Status == tAAFFileStatus::TooLarge) {
        ErrorDialog(AAFMessageText(file.MessageKey) + QStringLiteral("\n\n")
                    + fileName);
    } else {
        QString text = GetTrans(QStringLiteral("Err05")) + QStringLiteral("\n\n") + fileName;
        if (!file.ErrorText.isEmpty())
            text += QStringLiteral(": ") + file.ErrorText;
        ErrorDialog(text);
    }
}

// A chart record without its place record: read it with a zero place and zone (the file
// itself stays as it is). True when the record was added.
bool AddMissingPlaceRecord(QString &text)
{
    const qsizetype chartTag = text.indexOf(QLatin1String("A93"));
    if (chartTag < 0 || text.contains(QLatin1String("B93")))
        return false;
    // A line of its own after the first line that holds the tag.
    qsizetype lineEnd = chartTag;
    while (lineEnd < text.size() && text.at(lineEnd) != u'\r' && text.at(lineEnd) != u'\n')
        ++lineEnd;
    text.insert(lineEnd, QStringLiteral("\nB93:*,0n00,0e00,0e,0"));
    return true;
}

} // namespace

bool TMainWindow::LoadHoroscope(const QString &fileName, const QByteArray &nativeName)
{
    if (CalcBusy)
        return false;
    const tOneTwoCo space = ActiveWheel();

    QString text;
    const tAAFFileResult file =
        nativeName.isEmpty() ? LoadAAFText(fileName, text) : LoadAAFTextAt(nativeName, text);
    if (!file.ok()) {
        ShowFileFailure(file, fileName);
        return false;
    }

    // The note on an added place record comes only with a chart that could be read: a file
    // that fails gets the one message that it failed.
    const bool placeRecordAdded = AddMissingPlaceRecord(text);

    // Read into a copy: a file that cannot be read leaves the chart as it was, unsaved
    // changes included.
    tAAFChart chart = ChartFromPanels(space);
    // The comment box shows no more than its bound: lines past it stay in one text.
    const tAAFReadResult read = ReadAAFText(text, chart, CommentBoxMaxLines);
    if (!read.ok()) {
        ErrorDialog(GetTrans(QStringLiteral("Err05")) + QStringLiteral("\n\n") + QFileInfo(fileName).fileName()
                    + QStringLiteral(" (") + ReadErrorDetails(read) + u')');
        return false;
    }
    if (placeRecordAdded)
        ErrorDialog(GetTrans(QStringLiteral("Err04")) + u' ' + GetTrans(QStringLiteral("Err04c")));
    for (const QString &message : read.Messages)
        ErrorDialog(message);
    if (read.CompositeLockReleased) {
        // The wheel held a composite; a chart from a file is no longer one.
        ui->LockComp->setChecked(false);
        LockCompClick();
    }

    ChartSpace &cs = space == one ? One : Two;
    cs.CalcWhat = 0;
    ChartToPanels(space, chart);

    // Switching the relocation off recalculates the charts.
    TSecondPanelFrame *sf = space == one ? SFOne : SFTwo;
    sf->ui->button_relocoff->setChecked(true);
    button_relocoffClick(sf->ui->button_relocoff);
    // The refresh computes the tab shown; a chart loaded from another page (the folder
    // search) is computed as well, so that its wheel and positions match the panel.
    if (ActiveSpace() != space)
        RecalcChart(space);

    if (space == one) {
        SetRelocListLabelOne();
        SetEventListLabelOne();
        SetSaveOne(false, One.CalcWhat);
        OnlyInputBarOne(false);
    } else {
        SetRelocListLabelTwo();
        SetEventListLabelTwo();
        SetSaveTwo(false, Two.CalcWhat);
        OnlyInputBarTwo(false);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saving

bool TMainWindow::button_saveClick()
{
    return button_saveClick(ActiveWheel());
}

bool TMainWindow::button_saveClick(tOneTwoCo space)
{
    // Reset first: a refused save must never read as a completed one.
    SaveResult = false;
    if (CalcBusy || space == co)
        return false;
    ChartSpace &cs = space == one ? One : Two;
    if (cs.CalcWhat != 0)
        return false; // a derived chart is not saved
    TInputPanelFrame *in = space == one ? IFOne : IFTwo;
    TSecondPanelFrame *sf = space == one ? SFOne : SFTwo;

    // The file keeps the birth place: a relocation in force is switched off first.
    if (sf->ui->button_relocon->isChecked()) {
        sf->ui->button_relocoff->setChecked(true);
        button_relocoffClick(sf->ui->button_relocoff);
    }

    const QString proposed = ClearForSave(in->ui->person->text());
    QString fileName = FileDialogs()->SaveFileName(
        GetTrans(QStringLiteral("SaveTitle")), DataDir, proposed.isEmpty() ? QString() : proposed + QStringLiteral(".aaf"),
        GetTrans(QStringLiteral("fAAF")) + QStringLiteral(" (*.aaf)"), QStringLiteral("aaf"));
    if (fileName.isEmpty())
        return false;
    if (!fileName.endsWith(QLatin1String(".aaf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".aaf");

    // The positions stored in the file are those of this chart now, whichever tab is shown.
    RecalcChart(space);

    const tAAFChart chart = ChartFromPanels(space);
    const tAAFWriteResult written = SaveAAF(fileName, chart, cs.PlanetList.get(), qMax(0, ui->def_combo_hsys->currentIndex()));
    if (!written.ok()) {
        if (!written.MessageKey.isEmpty()) {
            QString text = AAFMessageText(written.MessageKey);
            if (written.Field != tAAFField::None)
                text += QStringLiteral("\n\n") + AAFFieldLabel(written.Field);
            ErrorDialog(text);
        } else {
            // The file of that name, if any, is left as it was.
            ErrorDialog(GetTrans(QStringLiteral("SaveTitle")) + QStringLiteral(": ")
                        + GetTrans(QStringLiteral("MSG_CAP_ERROR")) + QStringLiteral("\n\n") + fileName
                        + QStringLiteral(": ") + written.FileError);
        }
        return false;
    }

    SimpleMessage(QFileInfo(fileName).fileName() + u' ' + GetTrans(QStringLiteral("saved")));

    CalcAll(0, true, false, Comp.HasSyn);
    if (space == one)
        SetSaveOne(false, One.CalcWhat);
    else
        SetSaveTwo(false, Two.CalcWhat);
    SaveResult = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Recalculation

void TMainWindow::RefreshCharts()
{
    RefreshAll(nullptr);
}

void TMainWindow::RecalcChart(tOneTwoCo space)
{
    // The calculation computes the chart of the tab shown: show the chart's wheel for it and
    // go back to the tab the user had.
    QWidget *shown = ui->MainPanel->currentWidget();
    QWidget *wheel = space == one ? ui->WheelOne : ui->WheelTwo;
    if (shown != wheel) {
        const QSignalBlocker block(ui->MainPanel);
        ui->MainPanel->setCurrentWidget(wheel);
    }
    CalcAll(0, true, false, Comp.HasSyn);
    if (shown != wheel) {
        const QSignalBlocker block(ui->MainPanel);
        ui->MainPanel->setCurrentWidget(shown);
    }
}

// ---------------------------------------------------------------------------------------------
// Wiring

void TMainWindow::ConnectFileControls()
{
    // The unsaved-changes guard saves through the save command.
    SaveChart = [this](tOneTwoCo space) { return button_saveClick(space); };

    for (TButtonsFrame *bf : {BFOne, BFTwo}) {
        connect(bf->ui->ButtonLoad, &QToolButton::clicked, this, [this] { button_loadClick(); });
        connect(bf->ui->ButtonSave, &QToolButton::clicked, this, [this] { button_saveClick(); });
    }

    for (tOneTwoCo space : {one, two}) {
        TSecondPanelFrame *sf = space == one ? SFOne : SFTwo;
        const bool isOne = space == one;
        connect(sf->ui->ButtonSaveReloc, &QToolButton::clicked, this, [this, isOne] {
            isOne ? one_button_saverelocClick() : two_button_saverelocClick();
        });
        connect(sf->ui->ButtonDelReloc, &QToolButton::clicked, this, [this, isOne] {
            isOne ? one_button_delrelocClick() : two_button_delrelocClick();
        });
        // Only the user's choice loads a relocation; the program's own selection changes do not.
        connect(sf->ui->cb_reloc, &QComboBox::activated, this, [this, isOne](int) {
            isOne ? one_button_loadrelocClick() : two_button_loadrelocClick();
        });
        connect(sf->ui->ButtonLoadEvent, &QToolButton::clicked, this, [this, isOne] {
            isOne ? one_button_loadeventClick() : two_button_loadeventClick();
        });
        connect(sf->ui->ButtonSaveEvent, &QToolButton::clicked, this, [this, isOne] {
            isOne ? one_button_saveeventClick() : two_button_saveeventClick();
        });
        connect(sf->ui->ButtonDelEvent, &QToolButton::clicked, this, [this, isOne] {
            isOne ? one_button_deleventClick() : two_button_deleventClick();
        });
        // The load-event button lights up under the mouse (glyph images 19/18 for chart One,
        // 17/16 for chart Two).
        QToolButton *loadEvent = sf->ui->ButtonLoadEvent;
        const int glyph = isOne ? 18 : 16;
        SetGlyphImage(loadEvent, glyph);
        new tHoverWatch(loadEvent, [loadEvent, glyph](bool inside) {
            SetGlyphImage(loadEvent, inside ? glyph + 1 : glyph);
        });

        // A click toggles the switch before its handler runs; while a search runs the handler
        // refuses, and the switch goes back to the state it had when it was pressed.
        QPushButton *on = sf->ui->button_relocon;
        QPushButton *off = sf->ui->button_relocoff;
        const int idx = isOne ? 0 : 1;
        for (QPushButton *b : {on, off})
            connect(b, &QPushButton::pressed, this, [this, on, idx] { FRelocOnAtPress[size_t(idx)] = on->isChecked(); });
        auto restoreIfBusy = [this, on, off, idx] {
            if (!CalcBusy)
                return false;
            on->setChecked(FRelocOnAtPress[size_t(idx)]);
            off->setChecked(!FRelocOnAtPress[size_t(idx)]);
            return true;
        };
        connect(on, &QPushButton::clicked, this, [this, on, restoreIfBusy] {
            if (!restoreIfBusy())
                button_reloconClick(on);
        });
        connect(off, &QPushButton::clicked, this, [this, off, restoreIfBusy] {
            if (!restoreIfBusy())
                button_relocoffClick(off);
        });
    }
}
