/*
 * Sends the Cancel button, Escape and the close box through BarCancelClick, which calls OnCancel
 * if one is set and then hides the window without deleting it.
 */
#include "Calculating.h"
#include "ui_Calculating.h"

TCalculating *Calculating = nullptr;

TCalculating::TCalculating(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ui(new Ui::TCalculating)
{
    ui->setupUi(this);
    setModal(false);
    connect(ui->BarCancel, &QPushButton::clicked, this, [this] { BarCancelClick(); });
}

TCalculating::~TCalculating()
{
    // Another instance may have taken over the global, so it is cleared only when it still points
    // here.
    if (Calculating == this)
        Calculating = nullptr;
    delete ui;
}

void TCalculating::BarCancelClick()
{
    if (OnCancel)
        OnCancel();
    hide();
}

void TCalculating::reject()
{
    BarCancelClick();
}
