// Checks of the chart input fields, run when the user leaves a field.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "DegreeTexts.h"
#include "Frames.h"
#include "InputChecks.h"
#include "LangData.h"
#include "ui_InputPanelFrame.h"
#include "ui_SecondPanelFrame.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

#include <functional>

// Runs a field's check when the field loses the focus. Qt's editingFinished would not do:
// it stays silent when the text is unchanged (and for memos there is no such signal), but a
// bad value must be reported every time the user leaves it.
class tInputCheckFilter : public QObject
{
public:
    using tCheck = std::function<void(QObject *)>;
    explicit tInputCheckFilter(QObject *parent) : QObject(parent) {}

    void Attach(QWidget *field, tCheck check)
    {
        FChecks.insert(field, std::move(check));
        field->installEventFilter(this);
        connect(field, &QObject::destroyed, this, [this](QObject *o) { FChecks.remove(o); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && !FRunning) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Switching to another window or opening a context menu does not leave the field.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                const auto it = FChecks.constFind(watched);
                if (it != FChecks.cend()) {
                    // The message box of a check takes the focus itself; that must not
                    // start the check again.
                    FRunning = true;
                    const tCheck check = it.value();
                    check(watched);
                    FRunning = false;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QHash<QObject *, tCheck> FChecks;
    bool FRunning = false;
};

// The property a field carries while it holds a text that cannot be read.
static const char *const kUnreadable = "unreadable";

// Marks a field whose text was kept although it cannot be read: a reddish ground until it
// is read, or the user edits it.
static void MarkUnreadable(QObject *field, bool unreadable)
{
    auto *edit = qobject_cast<QLineEdit *>(field);
    if (!edit || edit->property(kUnreadable).toBool() == unreadable)
        return;
    edit->setProperty(kUnreadable, unreadable);
    if (unreadable) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, QColor(0xFF, 0xD6, 0xD6));
        edit->setPalette(palette);
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { MarkUnreadable(edit, false); },
                         Qt::SingleShotConnection);
    } else {
        edit->setPalette(QPalette());
    }
}

static QString FieldText(const QObject *field)
{
    if (auto *e = qobject_cast<const QLineEdit *>(field))
        return e->text();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(field))
        return m->toPlainText();
    return {};
}

static void SetFieldText(QObject *field, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(field))
        e->setText(text);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(field))
        m->setPlainText(text);
}

// Shows the verdict and writes the repair into the field.
static void ApplyCheck(QObject *field, const tCheckResult &result)
{
    ShowCheckMessage(result);
    if (result.changed && FieldText(field) != result.text)
        SetFieldText(field, result.text);
}

void TMainWindow::InstallInputChecks()
{
    FCheckFilter = new tInputCheckFilter(this);
    auto attach = [this](QWidget *field, void (TMainWindow::*check)(QObject *)) {
        FCheckFilter->Attach(field, [this, check](QObject *sender) { (this->*check)(sender); });
    };
    for (TInputPanelFrame *p : {IFOne, IFTwo}) {
        attach(p->ui->lon, &TMainWindow::CheckIfValidGeo);
        attach(p->ui->lat, &TMainWindow::CheckIfValidGeo);
        attach(p->ui->date, &TMainWindow::CheckIfValidDate);
        attach(p->ui->time, &TMainWindow::CheckIfValidTime);
        attach(p->ui->tz, &TMainWindow::CheckIfValidTimezone);
        attach(p->ui->Comment, &TMainWindow::CheckIfValidComment);
        // "#" and "," separate records and fields of the chart files: keep them out of
        // every text that is written there.
        attach(p->ui->person, &TMainWindow::CheckIfValidName);
        for (QLineEdit *e : {p->ui->place, p->ui->country, p->ui->via, p->ui->tzname})
            attach(e, &TMainWindow::CheckIfValidText);
    }
    for (TSecondPanelFrame *s : {SFOne, SFTwo}) {
        attach(s->ui->lon_reloc, &TMainWindow::CheckIfValidGeo);
        attach(s->ui->lat_reloc, &TMainWindow::CheckIfValidGeo);
        attach(s->ui->place_reloc, &TMainWindow::CheckIfValidText);
        attach(s->ui->country_reloc, &TMainWindow::CheckIfValidText);
    }
    attach(ui->def_lon, &TMainWindow::CheckIfValidGeo);
    attach(ui->def_lat, &TMainWindow::CheckIfValidGeo);
}

QString TMainWindow::FieldCaption(const QObject *field) const
{
    if (!field)
        return {};
    QString name = field->objectName();
    QString prefix;
    if (name.endsWith(QLatin1String("_reloc"))) {
        name.chop(6);
        prefix = GetTrans(QStringLiteral("LabelReloc")) + QStringLiteral(", ");
    }
    static const QHash<QString, QString> keys = {
        {QStringLiteral("date"), QStringLiteral("LabelDate")},
        {QStringLiteral("time"), QStringLiteral("LabelTime")},
        {QStringLiteral("tz"), QStringLiteral("LabelTZ")},
        {QStringLiteral("tzname"), QStringLiteral("LabelTZName")},
        {QStringLiteral("person"), QStringLiteral("LabelPerson")},
        {QStringLiteral("place"), QStringLiteral("LabelPlace")},
        {QStringLiteral("country"), QStringLiteral("LabelCountry")},
        {QStringLiteral("via"), QStringLiteral("LabelVia")},
        {QStringLiteral("Comment"), QStringLiteral("LabelComment")},
    };
    QString key = keys.value(name);
    if (key.isEmpty()) {
        if (name.endsWith(QLatin1String("lon")) || name.endsWith(QLatin1String("lat")))
            key = IsLongitudeField(field) ? QStringLiteral("LabelLon") : QStringLiteral("LabelLat");
        else
            return {};
    }
    return prefix + GetTrans(key);
}

void TMainWindow::WriteTypedCoordinates()
{
    const QList<QLineEdit *> fields = {IFOne->ui->lon,      IFOne->ui->lat,      IFTwo->ui->lon,
                                       IFTwo->ui->lat,      SFOne->ui->lon_reloc, SFOne->ui->lat_reloc,
                                       SFTwo->ui->lon_reloc, SFTwo->ui->lat_reloc};
    for (QLineEdit *e : fields) {
        const tCheckResult r = ::CheckIfValidGeo(e->text(), IsLongitudeField(e));
        if (r.ok && r.changed && r.text != e->text()) {
            e->setText(r.text);
            MarkUnreadable(e, false);
        }
    }
}

bool TMainWindow::CoordinatesReadable(QLineEdit *lon, QLineEdit *lat)
{
    bool readable = true;
    for (QLineEdit *e : {lon, lat}) {
        int d = 0, m = 0, s = 0;
        if (DegFromString(e->text(), d, m, s, IsLongitudeField(e)) != DirInvalid)
            continue;
        // Only one message for the pair: the first unreadable field.
        if (readable)
            CheckIfValidGeo(e);
        else
            ApplyCheck(e, ::CheckIfValidGeo(e->text(), IsLongitudeField(e)));
        if (DegFromString(e->text(), d, m, s, IsLongitudeField(e)) == DirInvalid) {
            readable = false;
            MarkUnreadable(e, true);
        }
    }
    return readable;
}

bool TMainWindow::IsLongitudeField(const QObject *field) const
{
    return field == IFOne->ui->lon || field == IFTwo->ui->lon || field == ui->def_lon
           || field == SFOne->ui->lon_reloc || field == SFTwo->ui->lon_reloc
           || field->property("longitude").toBool(); // e.g. the world map's longitude field
}

void TMainWindow::CheckIfValidGeo(QObject *sender)
{
    if (!sender)
        return;
    const tCheckResult r = ::CheckIfValidGeo(FieldText(sender), IsLongitudeField(sender), FieldCaption(sender));
    ApplyCheck(sender, r);
    MarkUnreadable(sender, !r.ok);
}

void TMainWindow::CheckIfValidTimezone(QObject *sender)
{
    if (!sender)
        return;
    ApplyCheck(sender, ::CheckIfValidTimezone(FieldText(sender), FieldCaption(sender)));
}

void TMainWindow::CheckIfValidComment(QObject *sender)
{
    if (!sender)
        return;
    ApplyCheck(sender, ::CheckIfValidComment(FieldText(sender), FieldCaption(sender)));
}

void TMainWindow::CheckIfValidName(QObject *sender)
{
    if (!sender)
        return;
    ApplyCheck(sender, ::CheckIfValidName(FieldText(sender), FieldCaption(sender)));
}

void TMainWindow::CheckIfValidText(QObject *sender)
{
    if (!sender)
        return;
    ApplyCheck(sender, ::CheckIfValidText(FieldText(sender), FieldCaption(sender)));
}

void TMainWindow::CheckIfValidOrb(QObject *sender)
{
    if (!sender)
        return;
    ApplyCheck(sender, ::CheckIfValidOrb(FieldText(sender)));
}

void TMainWindow::CheckIfValidDate(QObject *sender)
{
    if (!sender)
        return;
    // An unreadable date is kept as typed and marked; a date of the Julian period gets its
    // calendar mark.
    const tCheckResult r = ::CheckIfValidDate(FieldText(sender), FieldCaption(sender));
    ApplyCheck(sender, r);
    MarkUnreadable(sender, !r.ok);
}

void TMainWindow::CheckIfValidTime(QObject *sender)
{
    if (!sender)
        return;
    const tCheckResult r = ::CheckIfValidTime(FieldText(sender), FieldCaption(sender));
    ApplyCheck(sender, r);
    MarkUnreadable(sender, !r.ok);
}

void TMainWindow::MarkMovedOne()
{
    IFOne->ui->person->setText(MarkMoved(IFOne->ui->person->text()));
}

void TMainWindow::MarkMovedTwo()
{
    IFTwo->ui->person->setText(MarkMoved(IFTwo->ui->person->text()));
}
