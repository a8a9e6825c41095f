/*
 * Turns mouse events on a wheel label into either clicks and hover signals or, in move mode, a
 * single drag signal, and paints a chart image with its texts on top. MoveMode is read at every
 * event, so switching it changes a label's behaviour at once. Each label handler passes its event
 * to QLabel as well.
 */
#include "ChartSpace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

tHintLabel::tHintLabel(QWidget *parent) : QLabel(parent) {}

void tHintLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    FPressed = event->button() == Qt::LeftButton;
    FPressPos = event->position().toPoint();
}

void tHintLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    if (MoveMode && FPressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Clearing the flag here limits one press to one dragStarted, however far the mouse
        // travels afterwards.
        FPressed = false;
        emit dragStarted(this);
    }
}

void tHintLabel::mouseReleaseEvent(QMouseEvent *event)
{
    FPressed = false;
    QLabel::mouseReleaseEvent(event);
    // A release outside the label is no click, so a press can be abandoned by moving off.
    if (!MoveMode && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
}

void tHintLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (!MoveMode)
        emit entered(this);
}

void tHintLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (!MoveMode)
        emit left(this);
}

tImageSpace::tImageSpace(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void tImageSpace::SetImage(const QImage &image)
{
    FImage = image;
    update();
}

void tImageSpace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The blank area counts only while there is no image; the texts are drawn last in either case.
    if (!FImage.isNull())
        p.drawImage(QPoint(0, 0), FImage);
    else if (!FBlank.isEmpty())
        p.fillRect(QRect(QPoint(0, 0), FBlank), Qt::white);
    RenderTextLayouts(p, FItems);
}
