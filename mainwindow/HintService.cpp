/*
 * Runs the hint bubble from an application-wide event filter and one single-shot timer. An enter
 * event goes to HintEnter, which sizes, fills and places the hidden bubble and starts the timer;
 * HintTimer then shows it, and on its next run removes it. A leave event or HideHint ends either
 * stage through HintExit. Whether the bubble is hidden is the only record of the stage, so it must
 * be hidden whenever the show delay starts.
 */
#include "HintService.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int CalloutWidth = 200, CalloutHeight = 35, TwoLineHeight = 76, MinWidth = 100;
constexpr int PointerSize = 8;
const QColor FillColour(0xF8, 0xF8, 0xFF);
} // namespace

tHintCallout::tHintCallout()
{
    resize(CalloutWidth, CalloutHeight);
    // The bubble may cover its control; taking the mouse there would send the control a leave
    // event and end the hint.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *glow = new QGraphicsDropShadowEffect(this);
    glow->setColor(QColor(0x80, 0x80, 0x80, int(0.4 * 255)));
    glow->setBlurRadius(8);
    glow->setOffset(0);
    setGraphicsEffect(glow);
    Label = new QLabel(this);
    Label->setAlignment(Qt::AlignCenter);
    Label->setWordWrap(true);
    // Markup in a hint appears as typed, which matches the raw text HintEnter measures.
    Label->setTextFormat(Qt::PlainText);
    Label->setContentsMargins(5, 10, 5, 0);
    hide();
}

void tHintCallout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel keeps the one-pixel outline inside the widget, and PointerSize leaves room
    // for the pointer on its side.
    const QRectF box = QRectF(rect()).adjusted(0.5, PointerAtBottom ? 0.5 : PointerSize + 0.5, -0.5,
                                               PointerAtBottom ? -PointerSize - 0.5 : -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    QPolygonF pointer;
    const double x = CalloutOffset;
    if (PointerAtBottom)
        pointer << QPointF(x, box.bottom()) << QPointF(x + PointerSize, box.bottom() + PointerSize)
                << QPointF(x + 2 * PointerSize, box.bottom());
    else
        pointer << QPointF(x, box.top()) << QPointF(x + PointerSize, box.top() - PointerSize)
                << QPointF(x + 2 * PointerSize, box.top());
    path.addPolygon(pointer);
    path.setFillRule(Qt::WindingFill);
    // Simplifying merges box and pointer into one outline; otherwise a line would cross the
    // pointer's base.
    p.fillPath(path.simplified(), FillColour);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.drawPath(path.simplified());
}

tHintService::tHintService(QObject *parent) : QObject(parent), FCallout(new tHintCallout)
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { HintTimer(); });
    // The application object must exist here and still in the destructor.
    qApp->installEventFilter(this);
}

tHintService::~tHintService()
{
    qApp->removeEventFilter(this);
    FTimer.stop();
    delete FCallout; // wherever it is parented now
}

void tHintService::SetAHint(QWidget *control, const QString &text)
{
    if (control)
        control->setToolTip(text);
}

void tHintService::HintEnter(QWidget *control)
{
    if (!control)
        return;
    // The window that held the bubble may have been closed and freed with it.
    if (!FCallout)
        FCallout = new tHintCallout;
    QWidget *form = control->window();
    tHintCallout &c = *FCallout;
    c.hide();
    if (c.parentWidget() != form)
        c.setParent(form);
    c.Label->setText(control->toolTip());

    // Just below the control, in the window's coordinates.
    const QPoint at = control->mapTo(form, QPoint(0, 0));
    int x = at.x();
    int y = at.y() + control->height() + 2;

    // A text 150 wide gives a bubble of 170 by 35, one of 40 is raised to 100, and one of 300 is
    // held at 200 by 76 and wraps.
    int w = c.Label->fontMetrics().horizontalAdvance(control->toolTip()) + 20;
    int h = CalloutHeight;
    if (w < MinWidth) {
        w = MinWidth;
    } else if (w > CalloutWidth) {
        w = CalloutWidth;
        h = TwoLineHeight;
    }
    if (x + w > form->width()) {
        // In a window 400 wide, a bubble of 170 for a control at 350 moves to 225; with the offset
        // 130 its pointer tip is at 363, still under the control.
        x = form->width() - w - 5;
        c.CalloutOffset = w - 40;
    } else {
        c.CalloutOffset = 8;
    }
    if (y + h > form->height()) {
        // y already lies below the control. In a window 300 high, a control at 270 of height 22
        // gives 294, and a bubble of 35 moves to 234, ending at 269.
        y = y - h - 25;
        c.PointerAtBottom = true;
        c.Label->setContentsMargins(5, 0, 5, 10);
    } else {
        c.PointerAtBottom = false;
        c.Label->setContentsMargins(5, 10, 5, 0);
    }
    c.setGeometry(x, y, w, h);
    c.Label->setGeometry(0, 0, w, h);

    FTimer.start(HintShowDelay);
}

void tHintService::HintTimer()
{
    FTimer.stop();
    // Detached in the meantime: nothing to show (a parentless widget would open a window).
    if (!FCallout || !FCallout->parentWidget())
        return;
    if (FCallout->isHidden()) {
        FCallout->show();
        FCallout->raise();
        // A text of 40 characters stays for 2000 + 45 * 40 = 3800 ms.
        FTimer.start(HintHideDelay + MsPerCharacter * int(FCallout->Label->text().size()));
    } else {
        Detach();
    }
}

void tHintService::HintExit()
{
    Detach();
    FTimer.stop();
}

void tHintService::HideHint()
{
    HintExit();
}

void tHintService::Detach()
{
    if (!FCallout)
        return;
    FCallout->hide();
    // Without a parent the bubble outlives the window it was shown in and can be used again.
    if (FCallout->parentWidget())
        FCallout->setParent(nullptr);
}

bool tHintService::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::ToolTip)
        return false;
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control || control->isWindow() || control->toolTip().isEmpty())
        return false;
    switch (type) {
    case QEvent::Enter: HintEnter(control); break;
    case QEvent::Leave: HintExit(); break;
    case QEvent::ToolTip: return true; // the bubble stands in for the platform's tool tip
    default: break;
    }
    return false;
}
