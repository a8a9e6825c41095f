#include "ChartSpace.h"

#include <QMouseEvent>
#include <QPainter>

tHintLabel::tHintLabel(QWidget *parent) : QLabel(parent) {}

void tHintLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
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
    if (!FImage.isNull())
        p.drawImage(QPoint(0, 0), FImage);
    RenderTextLayouts(p, FItems);
}
