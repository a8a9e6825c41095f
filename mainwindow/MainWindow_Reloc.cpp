// Relocations and events of charts One and Two. Each list is a sorted combo box in the chart's
// second panel with parallel data lists at the same indexes; every insertion and deletion
// changes the combo and its lists together, at one index found once.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AAF.h"
#include "DegreeTexts.h"
#include "Frames.h"
#include "InputChecks.h"
#include "LangData.h"
#include "Messages.h"
#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

void ErrorDialog(const QString &text)
{
    if (MessageService())
        MessageService()->Show(tMsgKind::Error, text);
}

tOneTwoCo Other(tOneTwoCo space)
{
    return space == one ? two : one;
}

// The item of the combo that carries the name, compared as the list is sorted; -1 none.
int FindName(const QComboBox *combo, const QString &name)
{
    for (int i = 0; i < combo->count(); ++i)
        if (AAFCompareNames(combo->itemText(i), name) == 0)
            return i;
    return -1;
}

QStringList Names(const QComboBox *combo)
{
    QStringList names;
    names.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        names.append(combo->itemText(i));
    return names;
}

// Relocation on (true) or off: the two switches are exclusive, so the one to press is checked.
void ShowRelocSwitch(TSecondPanelFrame *sf, bool on)
{
    (on ? sf->ui->button_relocon : sf->ui->button_relocoff)->setChecked(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Captions

void TMainWindow::SetRelocListLabelOne()
{
    SFOne->ui->LabelRelocList->setText(GetTrans(QStringLiteral("LabelRelocList")) + QStringLiteral(" (")
                                       + QString::number(SFOne->ui->cb_reloc->count()) + u')');
}

void TMainWindow::SetRelocListLabelTwo()
{
    SFTwo->ui->LabelRelocList->setText(GetTrans(QStringLiteral("LabelRelocList")) + QStringLiteral(" (")
                                       + QString::number(SFTwo->ui->cb_reloc->count()) + u')');
}

static void SetEventListLabel(TSecondPanelFrame *sf)
{
    QComboBox *cb = sf->ui->cb_event;
    sf->ui->LabelEventList->setText(GetTrans(QStringLiteral("LabelEventList")) + QStringLiteral(" (")
                                    + QString::number(cb->count()) + u')');
    if (cb->count() > 0 && cb->currentIndex() < 0) {
        const QSignalBlocker block(cb);
        cb->setCurrentIndex(0);
    }
}

void TMainWindow::SetEventListLabelOne()
{
    SetEventListLabel(SFOne);
}

void TMainWindow::SetEventListLabelTwo()
{
    SetEventListLabel(SFTwo);
}

// A chart that is replaced by "now" or a Davison chart keeps no relocation and no event of
// the chart it replaces: fields, lists and their parallel data are emptied, the relocation
// is switched off, and the captions count what is left.
void TMainWindow::ClearRelocAndEvents(tOneTwoCo space)
{
    ChartSpace &s = space == two ? Two : One;
    auto *u = (space == two ? SFTwo : SFOne)->ui;
    for (QLineEdit *e : {u->place_reloc, u->country_reloc, u->lon_reloc, u->lat_reloc}) {
        const QSignalBlocker block(e);
        e->clear();
    }
    for (QComboBox *c : {u->cb_reloc, u->cb_event}) {
        const QSignalBlocker block(c);
        c->clear();
        c->setCurrentIndex(-1);
    }
    s.CountryList.clear();
    s.LonList.clear();
    s.LatList.clear();
    s.EventList.clear();
    {
        const QSignalBlocker on(u->button_relocon), off(u->button_relocoff);
        u->button_relocoff->setChecked(true);
        u->button_relocon->setChecked(false);
    }
    if (space == two) {
        SetRelocListLabelTwo();
        SetEventListLabelTwo();
    } else {
        SetRelocListLabelOne();
        SetEventListLabelOne();
    }
}

// ---------------------------------------------------------------------------------------------
// Relocations

bool TMainWindow::SaveReloc(tOneTwoCo space)
{
    TSecondPanelFrame *sf = space == one ? SFOne : SFTwo;
    ChartSpace &cs = space == one ? One : Two;
    auto *s = sf->ui;

    const QString place = s->place_reloc->text().trimmed();
    if (place.isEmpty()) {
        ErrorDialog(GetTrans(QStringLiteral("Err15")));
        return false;
    }
    // The button takes no focus, so the fields' own checks may not have run: "#" and ","
    // would break the chart file, and a coordinate is read as the field check reads it (an
    // unreadable one is not stored).
    for (QLineEdit *e : {s->place_reloc, s->country_reloc}) {
        const tCheckResult check = ::CheckIfValidText(e->text(), FieldCaption(e));
        if (!check.ok) {
            ShowCheckMessage(check);
            return false;
        }
    }
    if (!CoordinatesReadable(s->lon_reloc, s->lat_reloc))
        return false;

    const int existing = FindName(s->cb_reloc, place);
    if (existing >= 0) {
        if (Questions()->AskWith(GetTrans(QStringLiteral("Err16")), tQuestionButtons::YesNo) != tAnswer::Yes)
            return false;
        {
            const QSignalBlocker block(s->cb_reloc);
            s->cb_reloc->setCurrentIndex(existing);
        }
        DeleteReloc(space);
    }

    // The name decides the index once; the combo and the three lists all take it there.
    const int i = int(AAFSortedIndex(Names(s->cb_reloc), place));
    const QSignalBlocker block(s->cb_reloc);
    s->cb_reloc->insertItem(i, place);
    cs.CountryList.insert(i, s->country_reloc->text().trimmed());
    cs.LonList.insert(i, s->lon_reloc->text());
    cs.LatList.insert(i, s->lat_reloc->text());
    s->cb_reloc->setCurrentIndex(i);
    return true;
}

bool TMainWindow::LoadReloc(tOneTwoCo space)
{
    TSecondPanelFrame *sf = space == one ? SFOne : SFTwo;
    const ChartSpace &cs = space == one ? One : Two;
    auto *s = sf->ui;
    if (s->cb_reloc->currentIndex() < 0 && s->cb_reloc->count() == 1) {
        const QSignalBlocker block(s->cb_reloc);
        s->cb_reloc->setCurrentIndex(0);
    }
    const int i = s->cb_reloc->currentIndex();
    if (i < 0)
        return false;
    s->place_reloc->setText(s->cb_reloc->itemText(i));
    s->country_reloc->setText(cs.CountryList.value(i));
    s->lon_reloc->setText(cs.LonList.value(i));
    s->lat_reloc->setText(cs.LatList.value(i));
    return true;
}

void TMainWindow::DeleteReloc(tOneTwoCo space)
{
    TSecondPanelFrame *sf = space == one ? SFOne : SFTwo;
    ChartSpace &cs = space == one ? One : Two;
    QComboBox *cb = sf->ui->cb_reloc;
    const int i = cb->currentIndex();
    if (i < 0)
        return;
    {
        const QSignalBlocker block(cb);
        cb->removeItem(i);
        if (i < cs.CountryList.size())
            cs.CountryList.removeAt(i);
        if (i < cs.LonList.size())
            cs.LonList.removeAt(i);
        if (i < cs.LatList.size())
            cs.LatList.removeAt(i);
    }
    if (space == one) {
        SetSaveOne(true, One.CalcWhat);
        SetRelocListLabelOne();
    } else {
        SetSaveTwo(true, Two.CalcWhat);
        SetRelocListLabelTwo();
    }
    // The one that followed, if any.
    const QSignalBlocker block(cb);
    cb->setCurrentIndex(i < cb->count() ? i : -1);
}

static void AfterRelocStored(TMainWindow *w, tOneTwoCo space)
{
    TSecondPanelFrame *sf = space == one ? w->SFOne : w->SFTwo;
    if (space == one) {
        w->SetRelocListLabelOne();
        w->one_Change();
    } else {
        w->SetRelocListLabelTwo();
        w->two_Change();
    }
    ShowRelocSwitch(sf, true);
    w->button_reloconClick(sf->ui->button_relocon);
}

void TMainWindow::one_button_saverelocClick()
{
    if (CalcBusy || !SaveReloc(one))
        return;
    AfterRelocStored(this, one);
}

void TMainWindow::two_button_saverelocClick()
{
    if (CalcBusy || !SaveReloc(two))
        return;
    AfterRelocStored(this, two);
}

void TMainWindow::one_button_loadrelocClick()
{
    if (CalcBusy || !LoadReloc(one))
        return;
    ShowRelocSwitch(SFOne, true);
    button_reloconClick(SFOne->ui->button_relocon);
}

void TMainWindow::two_button_loadrelocClick()
{
    if (CalcBusy || !LoadReloc(two))
        return;
    ShowRelocSwitch(SFTwo, true);
    button_reloconClick(SFTwo->ui->button_relocon);
}

void TMainWindow::one_button_delrelocClick()
{
    if (!CalcBusy)
        DeleteReloc(one);
}

void TMainWindow::two_button_delrelocClick()
{
    if (!CalcBusy)
        DeleteReloc(two);
}

void TMainWindow::button_reloconClick(QObject *sender)
{
    if (CalcBusy)
        return;
    TSecondPanelFrame *sf = sender == SFOne->ui->button_relocon ? SFOne : SFTwo;
    auto *s = sf->ui;
    if (s->lon_reloc->text().trimmed().isEmpty() || s->lat_reloc->text().trimmed().isEmpty()) {
        SimpleMessage(GetTrans(QStringLiteral("Err22")));
        ShowRelocSwitch(sf, false);
        return;
    }
    if (!CoordinatesReadable(s->lon_reloc, s->lat_reloc)) {
        ShowRelocSwitch(sf, false);
        return;
    }
    ShowRelocSwitch(sf, true);
    RefreshCharts();
}

void TMainWindow::button_relocoffClick(QObject *sender)
{
    if (CalcBusy)
        return;
    TSecondPanelFrame *sf = sender == SFOne->ui->button_relocoff ? SFOne : SFTwo;
    ShowRelocSwitch(sf, false);
    RefreshCharts();
}

// ---------------------------------------------------------------------------------------------
// Events

bool TMainWindow::LoadEvent(tOneTwoCo owner, QStringList &lines)
{
    const ChartSpace &cs = owner == one ? One : Two;
    QComboBox *cb = (owner == one ? SFOne : SFTwo)->ui->cb_event;
    if (cb->currentIndex() < 0 && cb->count() == 1) {
        const QSignalBlocker block(cb);
        cb->setCurrentIndex(0);
    }
    const int i = cb->currentIndex();
    if (i < 0 || i >= int(cs.EventList.size()))
        return false;
    lines = cs.EventList[size_t(i)];
    return true;
}

bool TMainWindow::SaveEvent(tOneTwoCo owner, const QString &name, const QStringList &lines)
{
    ChartSpace &cs = owner == one ? One : Two;
    QComboBox *cb = (owner == one ? SFOne : SFTwo)->ui->cb_event;

    const int existing = FindName(cb, name);
    if (existing >= 0) {
        if (Questions()->AskWith(GetTrans(QStringLiteral("Err19")), tQuestionButtons::YesNo) != tAnswer::Yes)
            return false;
        {
            const QSignalBlocker block(cb);
            cb->setCurrentIndex(existing);
        }
        DeleteEvent(owner);
    }

    const int i = int(AAFSortedIndex(Names(cb), name));
    const QSignalBlocker block(cb);
    cb->insertItem(i, name);
    cs.EventList.insert(cs.EventList.begin() + std::min<qsizetype>(i, qsizetype(cs.EventList.size())), lines);
    cb->setCurrentIndex(i);
    return true;
}

void TMainWindow::DeleteEvent(tOneTwoCo space)
{
    ChartSpace &cs = space == one ? One : Two;
    QComboBox *cb = (space == one ? SFOne : SFTwo)->ui->cb_event;
    const int i = cb->currentIndex();
    if (i < 0)
        return;
    {
        const QSignalBlocker block(cb);
        cb->removeItem(i);
        if (i < int(cs.EventList.size()))
            cs.EventList.erase(cs.EventList.begin() + i);
    }
    if (space == one) {
        SetSaveOne(true, One.CalcWhat);
        SetEventListLabelOne();
    } else {
        SetSaveTwo(true, Two.CalcWhat);
        SetEventListLabelTwo();
    }
    const QSignalBlocker block(cb);
    cb->setCurrentIndex(i < cb->count() ? i : -1);
}

// Loads the chosen event of `owner` into the other wheel's chart.
static void LoadEventIntoOther(TMainWindow *w, tOneTwoCo owner)
{
    if (w->CalcBusy)
        return;
    const tOneTwoCo target = Other(owner);
    TSecondPanelFrame *ownerSF = owner == one ? w->SFOne : w->SFTwo;
    if (ownerSF->ui->cb_event->count() == 0)
        return;
    w->ui->MainPanel->setCurrentWidget(target == one ? w->ui->WheelOne : w->ui->WheelTwo);
    if (w->AbortIfNotSaved(false))
        return;

    QStringList lines;
    if (!w->LoadEvent(owner, lines))
        return;
    tAAFChart chart = w->ChartFromPanels(target);
    const tAAFReadResult read = ReadAAF(lines, chart);
    if (read.Status == tAAFReadStatus::NoPlaceRecord) {
        // An event without a place happened at the place of the chart that owns it.
        const tAAFChart ownerChart = w->ChartFromPanels(owner);
        chart.Lat = ownerChart.Lat;
        chart.Lon = ownerChart.Lon;
        chart.Zone = ownerChart.Zone;
        chart.DST = ownerChart.DST;
        chart.ZoneName = ownerChart.ZoneName;
        chart.Source = 0;
    } else if (!read.ok()) {
        ErrorDialog(GetTrans(QStringLiteral("Err05")) + QStringLiteral("\n\n") + ownerSF->ui->cb_event->currentText());
        return;
    }
    for (const QString &message : read.Messages)
        ErrorDialog(message);
    if (read.CompositeLockReleased) {
        w->ui->LockComp->setChecked(false);
        w->LockCompClick();
    }

    ChartSpace &cs = target == one ? w->One : w->Two;
    cs.CalcWhat = 0;
    w->ChartToPanels(target, chart);
    TSecondPanelFrame *targetSF = target == one ? w->SFOne : w->SFTwo;
    if (target == one) {
        w->SetRelocListLabelOne();
        w->SetEventListLabelOne();
        w->SetSaveOne(false, w->One.CalcWhat);
    } else {
        w->SetRelocListLabelTwo();
        w->SetEventListLabelTwo();
        w->SetSaveTwo(false, w->Two.CalcWhat);
    }
    ShowRelocSwitch(targetSF, false);
    w->button_relocoffClick(targetSF->ui->button_relocoff);
}

void TMainWindow::one_button_loadeventClick()
{
    LoadEventIntoOther(this, one);
}

void TMainWindow::two_button_loadeventClick()
{
    LoadEventIntoOther(this, two);
}

// Stores the chart of `source` as an event of the other wheel's chart.
static void StoreAsEventOfOther(TMainWindow *w, tOneTwoCo source, tQuestionService *questions)
{
    if (w->CalcBusy)
        return;
    ChartSpace &cs = source == one ? w->One : w->Two;
    if (cs.CalcWhat != 0)
        return; // a derived chart is not stored
    const tOneTwoCo receiver = Other(source);
    // The button takes no focus, so a coordinate typed last has not had its exit check:
    // the writer would store an unreadable one as 0°00 without a word.
    const TInputPanelFrame *sourceIF = source == one ? w->IFOne : w->IFTwo;
    if (!w->CoordinatesReadable(sourceIF->ui->lon, sourceIF->ui->lat))
        return;
    const TInputPanelFrame *receiverIF = receiver == one ? w->IFOne : w->IFTwo;
    const QString question = GetTrans(QStringLiteral("Q02A")) + QStringLiteral("\n\"") + receiverIF->ui->person->text()
                             + QStringLiteral("\"\n") + GetTrans(QStringLiteral("Q02B"));
    if (questions->AskWith(question, tQuestionButtons::OkCancel) != tAnswer::Yes)
        return;

    const tAAFChart chart = w->ChartFromPanels(source);
    QStringList lines;
    const tAAFWriteResult written = WriteAAF(lines, chart, true);
    if (!written.ok()) {
        ErrorDialog(GetTrans(written.MessageKey));
        return;
    }
    // Nothing stored (a name kept on "Err19"): neither chart's saved state changes, so the
    // unsaved changes of the source chart are still asked about.
    if (!w->SaveEvent(receiver, chart.Person.trimmed(), lines))
        return;
    if (source == one) {
        w->SetSaveOne(false, w->One.CalcWhat);
        w->SetSaveTwo(true, w->Two.CalcWhat);
        w->SetEventListLabelTwo();
    } else {
        w->SetSaveTwo(false, w->Two.CalcWhat);
        w->SetSaveOne(true, w->One.CalcWhat);
        w->SetEventListLabelOne();
    }
}

void TMainWindow::one_button_saveeventClick()
{
    StoreAsEventOfOther(this, one, Questions());
}

void TMainWindow::two_button_saveeventClick()
{
    StoreAsEventOfOther(this, two, Questions());
}

void TMainWindow::one_button_deleventClick()
{
    if (!CalcBusy)
        DeleteEvent(one);
}

void TMainWindow::two_button_deleventClick()
{
    if (!CalcBusy)
        DeleteEvent(two);
}
