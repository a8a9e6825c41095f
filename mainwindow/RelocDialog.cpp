/*
 * The dialog asks its question through exec() and answers with a result code, one for each of two
 * buttons, while the third rejects. Captions and question are rebuilt whenever the program shows
 * the dialog, so they follow the current language and the coordinates held by GeoForm at that
 * moment.
 */
#include "RelocDialog.h"
#include "ui_RelocDialog.h"

#include "GeoForm.h"
#include "LangData.h"

#include <QPushButton>
#include <QShowEvent>

TRelocDialog *RelocDialog = nullptr;

TRelocDialog::TRelocDialog(QWidget *parent) : QDialog(parent), ui(new Ui::TRelocDialog)
{
    ui->setupUi(this);
    // No border icons: the three buttons are the only answers.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->button_birth, &QPushButton::clicked, this, [this] { done(ResultBirth); });
    connect(ui->button_reloc, &QPushButton::clicked, this, [this] { done(ResultReloc); });
    connect(ui->button_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TRelocDialog::~TRelocDialog()
{
    // The global pointer is cleared only if it refers to this instance.
    if (RelocDialog == this)
        RelocDialog = nullptr;
    delete ui;
}

void TRelocDialog::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, such as a restore after minimizing, and
    // need no new texts.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TRelocDialog::FormShow()
{
    setWindowTitle(GetTrans(QStringLiteral("Geo")));
    ui->button_birth->setText(GetTrans(QStringLiteral("button_relocoff")));
    ui->button_reloc->setText(GetTrans(QStringLiteral("button_relocon")));
    ui->button_cancel->setText(GetTrans(QStringLiteral("gCancel")));
    const QString lon = GeoForm ? GeoForm->LonStr : QString();
    const QString lat = GeoForm ? GeoForm->LatStr : QString();
    // The label text holds markup, so the coordinates are escaped.
    ui->lQuestion->setText(QStringLiteral("<b>") + lon.toHtmlEscaped() + QStringLiteral(" | ") + lat.toHtmlEscaped()
                           + QStringLiteral("</b><br><br>") + GetTrans(QStringLiteral("aMsgReloc*1"))
                           + QStringLiteral("<br>") + GetTrans(QStringLiteral("aMsgReloc*2")));
}
