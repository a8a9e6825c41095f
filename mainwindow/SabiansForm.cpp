/*
 * A modal text window whose lines are filled in before it is shown and whose whole content can be
 * copied. Captions are fetched at each show, so a language change takes effect the next time the
 * window opens.
 */
#include "SabiansForm.h"
#include "ui_SabiansForm.h"

#include "LangData.h"
#include "ListRender.h"
#include "Messages.h"
#include "SymbolFallback.h"

#include <QApplication>
#include <QClipboard>

TSabiansForm *SabiansForm = nullptr;

TSabiansForm::TSabiansForm(QWidget *parent) : QDialog(parent), ui(new Ui::TSabiansForm)
{
    ui->setupUi(this);
    // A fixed dialog without title-bar buttons; Qt centres a dialog on its parent.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(640, 476);
    ui->tfSabians->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ui->CopyWheelOne->setProperty("Tag", 1);
    PreferSymbolFallbacks(ui->CopyWheelOne);
    connect(ui->button_close, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(ui->CopyWheelOne, &QAbstractButton::clicked, this, [this] { CopyWheelOneClick(); });
}

TSabiansForm::~TSabiansForm()
{
    // Another instance may be registered here; its pointer must survive this one's end.
    if (SabiansForm == this)
        SabiansForm = nullptr;
    delete ui;
}

void TSabiansForm::showEvent(QShowEvent *event)
{
    setWindowTitle(GetTrans(QStringLiteral("Sabian Symbols")));
    ui->button_close->setText(GetTrans(QStringLiteral("gOK")));
    QDialog::showEvent(event);
}

void TSabiansForm::SetLines(const QStringList &lines)
{
    // The leading :: selects the free function that formats the lines; inside the class, the plain
    // name would find the member function instead.
    ui->tfSabians->setPlainText(::RenderSabians(lines));
}

void TSabiansForm::RenderSabians(const QStringList &lines)
{
    // The text must be in place first, because exec() returns only after the window closes.
    SetLines(lines);
    exec();
}

void TSabiansForm::CopyWheelOneClick()
{
    QApplication::clipboard()->setText(ui->tfSabians->toPlainText());
    SimpleMessage(GetTrans(QStringLiteral("SabiansCopied")));
}
