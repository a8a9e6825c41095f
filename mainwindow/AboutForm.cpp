/*
 * Shows a small fixed-size dialog whose title, build line and notes are filled in on every
 * showing, so the language texts are looked up afresh each time.
 */
#include "AboutForm.h"
#include "ui_AboutForm.h"

#include "LangData.h"

TAboutForm *AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent), ui(new Ui::TAboutForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(360, 496);
}

TAboutForm::~TAboutForm()
{
    // Another instance may hold the global pointer; it is cleared only when it would dangle.
    if (AboutForm == this)
        AboutForm = nullptr;
    delete ui;
}

QString TAboutForm::BuildLine()
{
    return QStringLiteral("<b>Kestrom 4.1</b> | Build 101 [1]");
}

QString TAboutForm::NotesHtml()
{
    const QString texts[] = {
        GetTrans(QStringLiteral("Copy1")),
        GetTrans(QStringLiteral("Copy2")),
        GetTrans(QStringLiteral("AboutSources")),
        GetTrans(QStringLiteral("SrcPlaces")),
        GetTrans(QStringLiteral("SrcZoneBounds")),
        GetTrans(QStringLiteral("SrcZoneHistory")),
        GetTrans(QStringLiteral("SrcMap")),
    };
    QString html;
    // Escaping comes before the paragraph tags are added, so a "<" in a language text shows as
    // typed while the tags still work.
    for (const QString &text : texts)
        html += QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
    return html;
}

void TAboutForm::showEvent(QShowEvent *event)
{
    setWindowTitle(GetTrans(QStringLiteral("About")));
    ui->tBuild->setText(BuildLine());
    ui->tNotes->setText(NotesHtml());
    QDialog::showEvent(event);
}
