/*
 * Edits the shortcut records in Actions one at a time. Choosing a radio button loads its record
 * into the controls, and a user's edit there raises sdChanged. Choosing another record, pressing
 * OK or closing the window while sdChanged is set asks first, and only a yes writes the controls
 * back through SaveChanges. FLoading is raised while code fills the selectors and the name, so
 * that their change signals do not count as edits. Actions, the item lists and the two callbacks
 * have to be set before the window is shown, because showing it runs FormShow.
 */
#include "ShortcutsForm.h"
#include "ui_ShortcutsForm.h"

#include "LangData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QValidator>

TShortcutsForm *ShortcutsForm = nullptr;

namespace {

// The longest caption the field takes when the buttons are not measured.
constexpr int MaxCaptionLength = 40;

// Takes only what a shortcut button can show whole and what the settings file can keep: a
// comma (the file's field separator) and control characters are left out, and a keystroke
// or a paste that would make the caption too wide for the button is not taken. Either is
// told through the note, so that typing never stops without a word.
class tCaptionValidator final : public QValidator
{
public:
    explicit tCaptionValidator(TShortcutsForm *form) : QValidator(form), FForm(form) {}
    State validate(QString &input, int &pos) const override
    {
        // The cursor moves back by one for each character dropped before it: "a,b" with the cursor
        // at 2 becomes "ab" with the cursor at 1.
        QString kept;
        int keptPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c == u',' || c.category() == QChar::Other_Control) {
                if (i < pos)
                    --keptPos;
                continue;
            }
            kept.append(c);
        }
        const bool dropped = kept.size() != input.size();
        // Judged in the cleaned form, which is also what SaveChanges stores. An empty caption fits
        // without being measured.
        const QString caption = CleanCaption(kept);
        const bool fits = caption.isEmpty()
                          || (FForm->CaptionFits ? FForm->CaptionFits(caption) : caption.size() <= MaxCaptionLength);
        // Tested before the dropped characters are written back, so a paste that has a comma and
        // is still too wide changes nothing and is told as too long. Invalid makes the line edit
        // refuse the whole change.
        if (!fits) {
            FForm->ShowNote(TShortcutsForm::tNote::TooLong);
            return Invalid;
        }
        if (dropped) {
            input = kept;
            pos = keptPos;
            FForm->ShowNote(TShortcutsForm::tNote::NoComma);
        }
        return Acceptable;
    }

private:
    TShortcutsForm *FForm;
};

} // namespace

TShortcutsForm::TShortcutsForm(QWidget *parent) : QDialog(parent), ui(new Ui::TShortcutsForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    // The number in the object name is the record's index in Actions. A change of choice toggles
    // two buttons, and only the one switched on loads a record.
    for (int i = 0; i < 8; ++i) {
        auto *radio = findChild<QRadioButton *>(QStringLiteral("sd_choosebutton_%1").arg(i));
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !FLoading)
                sd_choosebuttonRadioButtonChange(i);
        });
    }
    // clicked is not emitted by setChecked, so buttonChange can set the four buttons without
    // calling itself again.
    for (QAbstractButton *b : KindButtons())
        connect(b, &QAbstractButton::clicked, this, [this, b] { buttonChange(b); });
    // currentIndexChanged also fires when code sets the index, which is why sdChange looks at
    // FLoading. textEdited and clicked below come from the user only.
    for (QComboBox *c : {ui->sd_birthplanet, ui->sd_transits, ui->sd_midpoint})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { sdChange(); });
    connect(ui->sd_name, &QLineEdit::textEdited, this, [this] { sdChange(); });
    ui->sd_name->setValidator(new tCaptionValidator(this));
    connect(ui->sd_shortbox, &QCheckBox::clicked, this, [this] { sdChange(); });
    connect(ui->button_ok, &QPushButton::clicked, this, [this] { button_okClick(); });
}

TShortcutsForm::~TShortcutsForm()
{
    // The global may name another instance by now, which must keep its pointer.
    if (ShortcutsForm == this)
        ShortcutsForm = nullptr;
    delete ui;
}

QList<QAbstractButton *> TShortcutsForm::KindButtons() const
{
    return {ui->sd_natal, ui->sd_transit, ui->sd_cycle, ui->sd_free};
}

void TShortcutsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TShortcutsForm::FormShow()
{
    setWindowTitle(GetTrans(QStringLiteral("Edit Shortcuts")));
    ui->LabelBirthPlanetCombo->setText(GetTrans(QStringLiteral("Birth Planet")));
    ui->LabelTransitCombo->setText(GetTrans(QStringLiteral("Transit / Progression")));
    ui->LabelMidpointCombo->setText(GetTrans(QStringLiteral("Midpoint Planet")));
    ui->LabelName->setText(GetTrans(QStringLiteral("ActionName")));
    ui->sd_shortbox->setText(GetTrans(QStringLiteral("sbLabel")));
    ui->sd_natal->setText(GetTrans(QStringLiteral("Natal")));
    ui->sd_transit->setText(GetTrans(QStringLiteral("Transits")));
    ui->sd_cycle->setText(GetTrans(QStringLiteral("BtnCycle")));
    ui->sd_free->setText(GetTrans(QStringLiteral("Unused")));
    ui->button_ok->setText(GetTrans(QStringLiteral("gOK")));
    ui->sd_choosebutton->setTitle(GetTrans(QStringLiteral("Shortcut")));

    // Keeps the setChecked below from loading a record through the toggled handler. The direct
    // call at the end loads record 0 instead, which also works when its button was checked already
    // and toggled stays silent.
    FLoading = true;
    const std::pair<QComboBox *, const QStringList *> lists[] = {
        {ui->sd_birthplanet, &BirthItems}, {ui->sd_transits, &TransitItems}, {ui->sd_midpoint, &MidpointItems}};
    for (const auto &[combo, items] : lists) {
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(*items);
        combo->setCurrentIndex(0);
    }
    ui->sd_choosebutton_0->setChecked(true);
    FLoading = false;
    // Must be false before the call below, which would otherwise ask about a record nobody has
    // edited in this opening.
    sdChanged = false;
    sdSave = false;
    sd_choosebuttonRadioButtonChange(0);
}

// The question comes first, while FCurrent and the controls still belong to the record being left;
// SaveChanges would otherwise write into the wrong one.
void TShortcutsForm::sd_choosebuttonRadioButtonChange(int index)
{
    if (sdChanged)
        AskIfSave();
    ShowNote(tNote::None);
    FCurrent = qBound(0, index, int(Actions.size()) - 1);
    const tActionRecord &r = Actions[size_t(FCurrent)];
    FLoading = true;
    ui->sd_name->setText(r.text);
    // A position beyond a list selects nothing rather than another body.
    ui->sd_birthplanet->setCurrentIndex(r.b < ui->sd_birthplanet->count() ? r.b : -1);
    ui->sd_transits->setCurrentIndex(r.t < ui->sd_transits->count() ? r.t : -1);
    ui->sd_midpoint->setCurrentIndex(r.m < ui->sd_midpoint->count() ? r.m : -1);
    FLoading = false;
    buttonChange(r.a == 0 ? ui->sd_natal : r.a == 1 ? ui->sd_transit : r.a == 2 ? ui->sd_cycle : ui->sd_free);
    ui->sd_shortbox->setChecked(r.sb);
    // Has to come last: buttonChange, used above to show the kind, marks the record as edited.
    sdChanged = false;
}

void TShortcutsForm::ShowNote(tNote note)
{
    switch (note) {
    case tNote::None: ui->sd_note->clear(); break;
    case tNote::NoComma: ui->sd_note->setText(GetTrans(QStringLiteral("ShortNoComma"))); break;
    case tNote::TooLong: ui->sd_note->setText(GetTrans(QStringLiteral("ShortTooLong"))); break;
    }
}

// Keeps the four kind buttons exclusive by hand. Clicking the one already checked leaves it
// checked, since the loop sets it again, but still counts as an edit.
void TShortcutsForm::buttonChange(QAbstractButton *button)
{
    for (QAbstractButton *b : KindButtons())
        b->setChecked(b == button);
    sdChanged = true;
}

void TShortcutsForm::sdChange()
{
    if (!FLoading)
        sdChanged = true;
}

// Writes the controls into the current record. The kind is 0, 1 or 2 for natal, transit and cycle,
// and -1 for unused; an unused record is reset to a default one whatever the other controls hold.
void TShortcutsForm::SaveChanges()
{
    tActionRecord &r = Actions[size_t(FCurrent)];
    r.b = ui->sd_birthplanet->currentIndex();
    r.t = ui->sd_transits->currentIndex();
    r.m = ui->sd_midpoint->currentIndex();
    r.sb = ui->sd_shortbox->isChecked();
    r.a = ui->sd_natal->isChecked() ? 0 : ui->sd_transit->isChecked() ? 1 : ui->sd_cycle->isChecked() ? 2 : -1;
    // A selector showing nothing would store a body the lists do not have.
    if (r.b < 0 || r.t < 0 || r.m < 0)
        r.a = -1;
    QString name = CleanCaption(ui->sd_name->text());
    if (r.a == -1) {
        ui->sd_name->clear();
        name.clear();
    } else if (name.isEmpty()) {
        // A used shortcut needs a caption, so an empty one becomes its number counted from 1:
        // record 0 gets "#1".
        name = QStringLiteral("#") + QString::number(FCurrent + 1);
    }
    // A built-in caption left as it was keeps its key and goes on following the language.
    if (r.key.isEmpty() || name != r.text)
        r.key.clear();
    // Assigned only after the comparison above, which needs the old caption.
    r.text = name;
    if (r.a == -1)
        r = tActionRecord{};
    sdChanged = false;
    sdSave = true;
}

// Leaves sdChanged false whatever the answer, so the same edits are not asked about twice. With no
// Ask set, or an answer other than Yes, the record keeps its old values.
void TShortcutsForm::AskIfSave()
{
    const QString text = GetTrans(QStringLiteral("Short")) + QStringLiteral(" #") + QString::number(FCurrent + 1)
                         + QLatin1Char(' ') + GetTrans(QStringLiteral("ShortQuestion"));
    if (Ask && Ask(text) == tAnswer::Yes)
        SaveChanges();
    else
        sdChanged = false;
}

void TShortcutsForm::button_okClick()
{
    if (sdChanged)
        AskIfSave();
    // accept() goes on to done(), which finds sdChanged already cleared and does not ask again.
    accept();
}

void TShortcutsForm::done(int result)
{
    // Closing the window any other way asks too.
    if (sdChanged)
        AskIfSave();
    QDialog::done(result);
}
