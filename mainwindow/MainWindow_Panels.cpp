// The collapsible bars of the chart tabs, the move bars, the planet call-out, the small
// state buttons of the input panels, the composite lock and the aspect-line test.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AboutForm.h"
#include "Frames.h"
#include "GlyphImages.h"
#include "LangData.h"
#include "ui_CompPanelFrame.h"
#include "ui_ExtdPanelFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_MoveFrame.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Hover and click events of widgets that have no signal for them (the two buttons of the
// composite's button bar, the logo).
class tPanelsEventFilter : public QObject
{
public:
    using tHandler = std::function<void()>;
    explicit tPanelsEventFilter(QObject *parent) : QObject(parent) {}

    void OnEnterLeave(QWidget *w, tHandler enter, tHandler leave)
    {
        FEnter.append({w, std::move(enter)});
        FLeave.append({w, std::move(leave)});
        w->installEventFilter(this);
    }
    void OnClick(QWidget *w, tHandler click)
    {
        FClick.append({w, std::move(click)});
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter: Run(FEnter, watched); break;
        case QEvent::Leave: Run(FLeave, watched); break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                Run(FClick, watched);
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using tList = QList<QPair<QObject *, tHandler>>;
    static void Run(const tList &list, QObject *watched)
    {
        for (const auto &entry : list)
            if (entry.first == watched && entry.second)
                entry.second();
    }
    tList FEnter, FLeave, FClick;
};

// The texts of an extended panel, from the midpoint tree down to the print button, go into a
// frameless, see-through scroll area. With room enough it lays them out as the panel did;
// under an open bar with little room left on the page they scroll, and nothing is cut.
QScrollArea *ScrollTextsOf(TExtdPanelFrame *cf)
{
    auto *outer = qobject_cast<QBoxLayout *>(cf->layout());
    const int first = outer ? outer->indexOf(cf->ui->CurrMidpointTree) : -1;
    if (first < 0)
        return nullptr;
    auto *scroll = new QScrollArea(cf);
    scroll->setObjectName(QStringLiteral("TextScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(false); // sized where the panel is placed
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    scroll->setMinimumHeight(1); // the room left under a bar may be less than a scroll bar's
    scroll->viewport()->setAutoFillBackground(false);
    auto *texts = new QWidget;
    texts->setObjectName(QStringLiteral("TextArea"));
    texts->setAutoFillBackground(false);
    auto *inner = new QVBoxLayout(texts);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(outer->spacing());
    while (outer->count() > first)
        if (QLayoutItem *item = outer->takeAt(first)) {
            if (QWidget *w = item->widget()) {
                delete item; // before the new item, which takes over the widget's size cache
                inner->addWidget(w);
            } else if (QLayout *l = item->layout()) {
                l->setParent(nullptr);
                inner->addLayout(l);
            } else {
                inner->addItem(item);
            }
        }
    scroll->setWidget(texts);
    texts->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    return scroll;
}

void SetCheckedQuietly(QAbstractButton *button, bool checked)
{
    const QSignalBlocker block(button);
    button->setChecked(checked);
}

constexpr int kImageRadix = 6, kImageRadixHover = 7;
constexpr int kImageList = 14, kImageListHover = 15;
constexpr int kImageUnlocked = 12, kImageLocked = 13;

// The controls of one chart's input bar.
struct tInputBar
{
    QWidget *Bar;
    QWidget *Panel;
    QWidget *SecondBar;            // nullptr for the composite
    QAbstractButton *InputButton;
    QAbstractButton *SecondButton; // nullptr for the composite
    QAbstractButton *ListButton;
    int OpenHeight;
};

tInputBar BarOf(TMainWindow &w, tOneTwoCo space)
{
    auto *ui = w.ui;
    switch (space) {
    case one:
        return {ui->InputBarOne, w.IFOne, ui->SecondBarOne, ui->ShowInputBarOne, ui->ShowSecondBarOne,
                ui->ShowListBarOne, TMainWindow::kBarOpen};
    case two:
        return {ui->InputBarTwo, w.IFTwo, ui->SecondBarTwo, ui->ShowInputBarTwo, ui->ShowSecondBarTwo,
                ui->ShowListBarTwo, TMainWindow::kBarOpen};
    default:
        return {ui->InputBarComp, w.IFComp, nullptr, ui->ShowInputBarComp, nullptr, ui->ShowListBarComp,
                TMainWindow::kCompBarOpen};
    }
}

// Opens or closes the input bar. A closed bar hides its panel and its second bar; the
// buttons follow what is shown.
void SetInputBar(const tInputBar &b, bool open)
{
    b.Bar->resize(b.Bar->width(), open ? b.OpenHeight : TMainWindow::kBarClosed);
    b.Panel->setVisible(open);
    if (!open && b.SecondBar)
        b.SecondBar->hide();
    SetCheckedQuietly(b.InputButton, open);
    if (b.SecondButton)
        SetCheckedQuietly(b.SecondButton, b.SecondBar && !b.SecondBar->isHidden());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Glyph buttons

// A tool button shows the image instead of its design text, a push button (smaller) beside
// its caption.
static void SetButtonImage(QAbstractButton *button, int image, bool bar)
{
    button->setProperty("ImageIndex", image);
    button->setProperty("ImageList", bar ? QStringLiteral("bar") : QStringLiteral("main"));
    const int side = qobject_cast<QToolButton *>(button) ? 20 : 16;
    const QImage glyph = bar ? ButtonBarImage(image, side, button->devicePixelRatioF())
                             : GlyphImage(image, side, button->devicePixelRatioF());
    button->setIcon(glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)));
    button->setIconSize(QSize(side, side));
}

void TMainWindow::SetGlyphImage(QAbstractButton *button, int image)
{
    SetButtonImage(button, image, false);
}

void TMainWindow::SetButtonBarImage(QAbstractButton *button, int image)
{
    SetButtonImage(button, image, true);
}

// ---------------------------------------------------------------------------------------------
// Wiring

void TMainWindow::ConnectPanels()
{
    // Bars.
    connect(ui->ShowInputBarOne, &QAbstractButton::clicked, this, [this] { ShowInputBarOneClick(); });
    connect(ui->ShowInputBarTwo, &QAbstractButton::clicked, this, [this] { ShowInputBarTwoClick(); });
    connect(ui->ShowInputBarComp, &QAbstractButton::clicked, this, [this] { ShowInputBarCompClick(); });
    connect(ui->ShowSecondBarOne, &QAbstractButton::clicked, this, [this] { ShowSecondBarOneClick(); });
    connect(ui->ShowSecondBarTwo, &QAbstractButton::clicked, this, [this] { ShowSecondBarTwoClick(); });
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->ShowListBarOne),
                               static_cast<QAbstractButton *>(ui->ShowListBarTwo),
                               static_cast<QAbstractButton *>(ui->ShowListBarComp)})
        connect(b, &QAbstractButton::clicked, this, [this, b] { ShowListBarClick(b); });
    connect(ui->HideAllBarsOne, &QAbstractButton::clicked, this, [this] { HideAllBarsOneClick(); });
    connect(ui->HideAllBarsTwo, &QAbstractButton::clicked, this, [this] { HideAllBarsTwoClick(); });
    connect(ui->HideAllBarsComp, &QAbstractButton::clicked, this, [this] { HideAllBarsCompClick(); });
    connect(ui->ShowMoveButtonsOne, &QAbstractButton::clicked, this, [this] { ShowMoveButtonsOneClick(); });
    connect(ui->ShowMoveButtonsTwo, &QAbstractButton::clicked, this, [this] { ShowMoveButtonsTwoClick(); });
    connect(MFOne->ui->HideMoveButtons, &QAbstractButton::clicked, this, [this] { HideMoveButtonsOneClick(); });
    connect(MFTwo->ui->HideMoveButtons, &QAbstractButton::clicked, this, [this] { HideMoveButtonsTwoClick(); });

    // The planet call-out.
    ShowPlanetHint = [this](tHintLabel *l) { ShowPlanetHintPanel(l); };
    HidePlanetHint = [this](tHintLabel *l) { HidePlanetHintPanel(l); };

    // Hover glyphs of the composite's buttons, the logo.
    auto *filter = new tPanelsEventFilter(this);
    filter->OnEnterLeave(ui->BFComp_ButtonRadix, [this] { ButtonRadixMouseEnter(); },
                         [this] { ButtonRadixMouseLeave(); });
    filter->OnEnterLeave(ui->BFComp_ButtonList, [this] { ButtonListMouseEnter(); },
                         [this] { ButtonListMouseLeave(); });
    filter->OnClick(ui->Logo, [this] { LogoClick(); });
    ui->Logo->setCursor(Qt::PointingHandCursor);
    SetButtonBarImage(ui->BFComp_ButtonRadix, kImageRadix);
    SetButtonBarImage(ui->BFComp_ButtonList, kImageList);

    WatchPanelHeights();

    // Composite lock.
    connect(ui->LockComp, &QAbstractButton::clicked, this, [this] { LockCompClick(); });
    SetCheckedQuietly(ui->LockComp, CompositeLocked);
    LockCompClick();

    // State buttons of the input panels.
    for (TInputPanelFrame *p : {IFOne, IFTwo}) {
        QAbstractButton *dst = p->ui->button_dst;
        QAbstractButton *source = p->ui->button_source;
        connect(dst, &QAbstractButton::clicked, this, [this, dst] { button_DSTClick(dst); });
        connect(source, &QAbstractButton::clicked, this, [this, source] { button_SourceClick(source); });
    }

    // Links of the extended panels.
    for (TExtdPanelFrame *cf : {CFOne, CFTwo, CFComp})
        for (QLabel *l : {cf->ui->CurrMidpointTree, cf->ui->CurrLink}) {
            l->setTextFormat(Qt::RichText);
            l->setOpenExternalLinks(false);
            l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            connect(l, &QLabel::linkActivated, this, [this, l](const QString &link) { TreeClick(l, link); });
        }

    ConnectSelectors();
    ConnectSynastry();
}

// The extended panels under their open bars: placed again whenever a panel's contents or
// captions change height, a bar opens or closes, or a second bar is shown or hidden. One pass
// after the events of a change.
void TMainWindow::WatchPanelHeights()
{
    class tRefit : public QObject
    {
    public:
        tRefit(TMainWindow *w) : QObject(w), FWindow(w) {}

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::LayoutRequest:
                // The texts in their scroll area: sized before their own layout places them
                // (only their panel: the others have not changed).
                if (const QVariant space = watched->property("refitSpace"); space.isValid()) {
                    FWindow->FitPanelUnderItsBar(tOneTwoCo(space.toInt()));
                    break;
                }
                [[fallthrough]];
            case QEvent::Show:
            case QEvent::Resize:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                if (!FPending) {
                    FPending = true;
                    QMetaObject::invokeMethod(this, [this] {
                        FPending = false;
                        FWindow->FitPanelsUnderBars();
                    }, Qt::QueuedConnection);
                }
                break;
            default: break;
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        TMainWindow *FWindow;
        bool FPending = false;
    };
    // The controls above the context texts keep their heights when a long text needs more
    // room than the panel has, so the texts start where the placement expects them.
    auto *refit = new tRefit(this);
    for (TExtdPanelFrame *cf : {CFOne, CFTwo, CFComp}) {
        // The texts' own changes of height are seen in their scroll area, not in the panel.
        if (QScrollArea *scroll = ScrollTextsOf(cf)) {
            scroll->widget()->setProperty("refitSpace", int(cf == CFOne ? one : cf == CFTwo ? two : co));
            scroll->widget()->installEventFilter(refit);
        }
        for (QWidget *c : {static_cast<QWidget *>(cf->ui->cgAspects), static_cast<QWidget *>(cf->ui->cgHarmonics),
                           static_cast<QWidget *>(cf->ui->l1MultPlanets), static_cast<QWidget *>(cf->ui->l2MultPlanets)}) {
            QSizePolicy policy = c->sizePolicy();
            policy.setVerticalPolicy(QSizePolicy::Fixed);
            c->setSizePolicy(policy);
        }
    }
    for (QWidget *watched : {static_cast<QWidget *>(CFOne), static_cast<QWidget *>(CFTwo),
                             static_cast<QWidget *>(CFComp), ui->InputBarOne, ui->InputBarTwo,
                             ui->SecondBarOne, ui->SecondBarTwo})
        watched->installEventFilter(refit);
    FitPanelsUnderBars();
}

// ---------------------------------------------------------------------------------------------
// Input and second bars

void TMainWindow::ShowInputBarOneClick()
{
    const tInputBar b = BarOf(*this, one);
    const bool open = b.Bar->height() == kBarClosed;
    SetInputBar(b, open);
    if (open)
        SmallListBar(b.ListButton);
}

void TMainWindow::ShowInputBarTwoClick()
{
    const tInputBar b = BarOf(*this, two);
    const bool open = b.Bar->height() == kBarClosed;
    SetInputBar(b, open);
    if (open)
        SmallListBar(b.ListButton);
}

void TMainWindow::ShowInputBarCompClick()
{
    const tInputBar b = BarOf(*this, co);
    const bool open = b.Bar->height() == kBarClosed;
    SetInputBar(b, open);
    if (open)
        SmallListBar(b.ListButton);
    FitPanelsUnderBars();
}

static void ToggleSecondBar(TMainWindow &w, tOneTwoCo space)
{
    const tInputBar b = BarOf(w, space);
    const bool show = b.SecondBar->isHidden();
    b.SecondBar->setVisible(show);
    if (show) {
        SetInputBar(b, true);
        w.SmallListBar(b.ListButton);
    }
    SetCheckedQuietly(b.SecondButton, show);
}

void TMainWindow::ShowSecondBarOneClick()
{
    ToggleSecondBar(*this, one);
}

void TMainWindow::ShowSecondBarTwoClick()
{
    ToggleSecondBar(*this, two);
}

static void OnlyInputBar(TMainWindow &w, tOneTwoCo space, bool showSecond)
{
    const tInputBar b = BarOf(w, space);
    w.SmallListBar(b.ListButton);
    b.SecondBar->setVisible(showSecond);
    SetInputBar(b, true);
}

void TMainWindow::OnlyInputBarOne(bool showSecond)
{
    OnlyInputBar(*this, one, showSecond);
}

void TMainWindow::OnlyInputBarTwo(bool showSecond)
{
    OnlyInputBar(*this, two, showSecond);
}

void TMainWindow::HideInputBarsOne()
{
    SetInputBar(BarOf(*this, one), false);
}

void TMainWindow::HideInputBarsTwo()
{
    SetInputBar(BarOf(*this, two), false);
}

void TMainWindow::HideInputBarsComp()
{
    SetInputBar(BarOf(*this, co), false);
    FitPanelsUnderBars();
}

// The texts of a panel one under the other, then the print button's row; the stretch between
// them takes no room of its own. Asked of the layout's items, which measure each text once per
// width: a widget drops its item's heights whenever its text, font or visibility changes.
static int TextsHeight(QWidget *texts, int width)
{
    QLayout *inner = texts->layout();
    int height = 0, shown = 0;
    for (int i = 0; i < inner->count(); ++i) {
        QLayoutItem *item = inner->itemAt(i);
        if (item->spacerItem() || item->isEmpty())
            continue;
        height += item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        if (shown++)
            height += inner->spacing();
    }
    return height;
}

// The texts fill the scroll area's view, or more when they need more: then they scroll,
// narrower by the scroll bar.
static void SizeTexts(TExtdPanelFrame *panel, QScrollArea *scroll)
{
    QWidget *texts = scroll ? scroll->widget() : nullptr;
    if (!texts || !texts->layout())
        return;
    panel->layout()->activate();
    const int room = scroll->height();
    int view = scroll->width();
    if (TextsHeight(texts, view) > room) {
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view -= scroll->verticalScrollBar()->sizeHint().width();
    } else {
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    const QSize size(view, std::max(room, TextsHeight(texts, view)));
    if (texts->size() != size)
        texts->resize(size);
    texts->layout()->activate();
}

// Places an extended panel under its bar, whose shown part ends at barBottom (in the
// page's coordinates; -1: the bar is closed).
static void FitPanelUnderBar(TExtdPanelFrame *panel, int barBottom)
{
    if (!panel || !panel->layout())
        return;
    // The place the layout gives the panel below a closed bar.
    if (!panel->property("placeBelowBar").isValid())
        panel->setProperty("placeBelowBar", panel->geometry());
    const QRect place = panel->property("placeBelowBar").toRect();
    auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("TextScroll"), Qt::FindDirectChildrenOnly);
    // Where the panel was and how far its texts were scrolled: placed elsewhere, they show
    // their start again, else they stay where the user scrolled them.
    const QRect before = panel->geometry();
    const int scrolled = scroll ? scroll->verticalScrollBar()->value() : 0;
    if (barBottom < 0) {
        if (panel->geometry() != place) {
            panel->setGeometry(place);
            if (scroll)
                scroll->verticalScrollBar()->setValue(0);
        }
        SizeTexts(panel, scroll);
        return;
    }
    // The height at which nothing is squeezed; there the first context text keeps its
    // distance from the panel's top, as the controls above it have fixed heights.
    QLayout *layout = panel->layout();
    const int roomy = layout->hasHeightForWidth() ? layout->totalHeightForWidth(place.width())
                                                  : layout->totalSizeHint().height();
    if (panel->height() < roomy)
        panel->resize(place.width(), roomy);
    layout->activate();
    QWidget *texts = scroll ? scroll->widget() : nullptr;
    QWidget *textTop = scroll ? static_cast<QWidget *>(scroll) : panel->ui->CurrMidpointTree;
    const int firstText = textTop->geometry().top();
    // The texts down to the print button, laid out whole at the panel's width.
    int needed;
    if (texts && texts->layout()) {
        needed = firstText + TextsHeight(texts, scroll->width()) + layout->contentsMargins().bottom();
    } else {
        const int printRow = panel->height() - panel->ui->PrintButton->geometry().top();
        needed = panel->ui->CurrSabian->geometry().bottom() + 1 + layout->spacing() + printRow;
    }
    // Moved down, so that the texts start just below the bar; the controls above them stay
    // under the bar, where they were. The panel ends where it did, or lower when its texts
    // need more room than is left, but never past the foot of the page: there its texts
    // scroll.
    const int top = std::max(place.top(), barBottom + 3 - firstText);
    int height = std::max(place.bottom() - top + 1, needed);
    // (Its empty bottom margin may fall below the page.)
    if (scroll && panel->parentWidget())
        height = std::max(std::min(height, panel->parentWidget()->height() + layout->contentsMargins().bottom() - top),
                          place.bottom() - top + 1);
    const QRect fitted(place.left(), top, place.width(), height);
    if (panel->geometry() != fitted)
        panel->setGeometry(fitted);
    SizeTexts(panel, scroll);
    if (scroll)
        scroll->verticalScrollBar()->setValue(fitted != before ? 0 : scrolled);
}

void TMainWindow::FitPanelsUnderBars()
{
    for (tOneTwoCo space : {co, one, two})
        FitPanelUnderItsBar(space);
}

void TMainWindow::FitPanelUnderItsBar(tOneTwoCo space)
{
    if (space == co) {
        QWidget *comp = ui->InputBarComp;
        FitPanelUnderBar(CFComp, comp->height() == kBarClosed ? -1 : comp->geometry().bottom());
        return;
    }
    // The bars of charts One and Two keep their open height with the second bar hidden, but
    // the part it would fill is left out of the bar (not drawn, not clicked), so that the
    // panel's texts can stand there instead of under an empty bar.
    const tInputBar b = BarOf(*this, space);
    if (b.Bar->height() == kBarClosed) {
        b.Bar->clearMask();
        FitPanelUnderBar(space == one ? CFOne : CFTwo, -1);
        return;
    }
    const QWidget *lowest = b.SecondBar->isVisibleTo(b.Bar) ? b.SecondBar : b.Panel;
    const int used = std::min(b.Bar->height(), lowest->geometry().bottom() + 1);
    if (used < b.Bar->height())
        b.Bar->setMask(QRegion(0, 0, b.Bar->width(), used));
    else
        b.Bar->clearMask();
    FitPanelUnderBar(space == one ? CFOne : CFTwo, b.Bar->y() + used - 1);
}

// ---------------------------------------------------------------------------------------------
// List bars

void TMainWindow::BigListBar(QAbstractButton *button)
{
    if (!button)
        return;
    if (button == ui->ShowListBarOne) {
        ui->ListBarOne->show();
        ui->ListDetailsOne->hide();
        HideInputBarsOne();
    } else if (button == ui->ShowListBarTwo) {
        ui->ListBarTwo->show();
        ui->ListDetailsTwo->hide();
        HideInputBarsTwo();
    } else {
        ui->ListBarComp->show();
        ui->ListDetailsComp->hide();
        HideInputBarsComp();
    }
    SetCheckedQuietly(button, true);
}

void TMainWindow::ShowListBarClick(QAbstractButton *sender)
{
    if (!sender)
        return;
    if (sender->isChecked())
        BigListBar(sender);
    else
        SmallListBar(sender);
}

void TMainWindow::HideAllBarsOneClick()
{
    HideInputBarsOne();
    SmallListBar(ui->ShowListBarOne);
}

void TMainWindow::HideAllBarsTwoClick()
{
    HideInputBarsTwo();
    SmallListBar(ui->ShowListBarTwo);
}

void TMainWindow::HideAllBarsCompClick()
{
    HideInputBarsComp();
    SmallListBar(ui->ShowListBarComp);
}

// ---------------------------------------------------------------------------------------------
// Move bars

static void SetMoveMode(ChartSpace &space, bool on)
{
    for (auto &ring : space.lPlanets)
        for (tHintLabel *label : ring)
            if (label)
                label->MoveMode = on;
}

void TMainWindow::ShowMoveButtonsOneClick()
{
    if (!ui->MoveButtonsOne->isHidden()) {
        HideMoveButtonsOneClick();
        return;
    }
    ui->MoveButtonsOne->show();
    ui->MoveButtonsOne->raise();
    SetCheckedQuietly(ui->ShowMoveButtonsOne, true);
    // A dragged label shows no call-out.
    HidePlanetHintPanel(nullptr);
    SetMoveMode(One, true);
    OnlyInputBarOne(false);
}

void TMainWindow::ShowMoveButtonsTwoClick()
{
    if (!ui->MoveButtonsTwo->isHidden()) {
        HideMoveButtonsTwoClick();
        return;
    }
    ui->MoveButtonsTwo->show();
    ui->MoveButtonsTwo->raise();
    SetCheckedQuietly(ui->ShowMoveButtonsTwo, true);
    HidePlanetHintPanel(nullptr);
    SetMoveMode(Two, true);
    OnlyInputBarTwo(false);
}

void TMainWindow::HideMoveButtonsOneClick()
{
    ui->MoveButtonsOne->hide();
    SetCheckedQuietly(ui->ShowMoveButtonsOne, false);
    SetMoveMode(One, false);
}

void TMainWindow::HideMoveButtonsTwoClick()
{
    ui->MoveButtonsTwo->hide();
    SetCheckedQuietly(ui->ShowMoveButtonsTwo, false);
    SetMoveMode(Two, false);
}

// ---------------------------------------------------------------------------------------------
// Planet call-out

void TMainWindow::ShowPlanetHintPanel(tHintLabel *label)
{
    if (!label || label->MoveMode)
        return;
    for (const tOneTwoCo space : {one, two, co})
        if (Space(space).Tab->isAncestorOf(label))
            EnsureSpaceDrawn(space); // the hint text is the drawing's
    QFrame *panel = ui->PlanetHintPanel;
    QWidget *area = panel->parentWidget();
    ui->TextTop->setText(label->FHintText);
    // The height follows the text; the width stays.
    if (QLayout *layout = panel->layout()) {
        const int h = layout->totalHeightForWidth(panel->width());
        if (h > 0)
            panel->resize(panel->width(), std::max(h, panel->minimumHeight()));
    }
    // Centred over the label, its bottom edge on the label's top, inside the window.
    const QPoint at = label->mapTo(area, QPoint(0, 0));
    int x = at.x() + label->width() / 2 - panel->width() / 2;
    int y = at.y() - panel->height();
    x = std::clamp(x, 0, std::max(0, area->width() - panel->width()));
    y = std::max(y, 0);
    panel->move(x, y);
    panel->raise();
    panel->show();
}

void TMainWindow::HidePlanetHintPanel(tHintLabel *label)
{
    Q_UNUSED(label);
    ui->PlanetHintPanel->hide();
}

// ---------------------------------------------------------------------------------------------
// Small handlers

void TMainWindow::ButtonRadixMouseEnter()
{
    SetButtonBarImage(ui->BFComp_ButtonRadix, kImageRadixHover);
}

void TMainWindow::ButtonRadixMouseLeave()
{
    SetButtonBarImage(ui->BFComp_ButtonRadix, kImageRadix);
}

void TMainWindow::ButtonListMouseEnter()
{
    SetButtonBarImage(ui->BFComp_ButtonList, kImageListHover);
}

void TMainWindow::ButtonListMouseLeave()
{
    SetButtonBarImage(ui->BFComp_ButtonList, kImageList);
}

void TMainWindow::LogoClick()
{
    if (AboutForm)
        AboutForm->exec();
}

void TMainWindow::LockCompClick()
{
    CompositeLocked = ui->LockComp->isChecked();
    SetGlyphImage(ui->LockComp, CompositeLocked ? kImageLocked : kImageUnlocked);
    ui->LockComp->setText(CompositeLocked ? QStringLiteral("🔒") : QStringLiteral("🔓"));
}

void TMainWindow::one_Change()
{
    SetSaveOne(true, One.CalcWhat);
}

void TMainWindow::two_Change()
{
    SetSaveTwo(true, Two.CalcWhat);
}

// ---------------------------------------------------------------------------------------------
// Daylight-saving and source buttons

static constexpr int kDSTStates = 4, kSourceStates = 11;

void TMainWindow::button_DSTClick(QAbstractButton *sender)
{
    if (!sender)
        return;
    const TInputPanelFrame *panel = sender == IFTwo->ui->button_dst ? IFTwo : IFOne;
    SetDST((panel->DSTState + 1) % kDSTStates, sender);
}

void TMainWindow::SetDST(int state, QAbstractButton *button)
{
    if (!button)
        return;
    // A state from outside (a chart file) that is not one of the four counts as none.
    if (state < 0 || state >= kDSTStates)
        state = 0;
    const bool two = button == IFTwo->ui->button_dst;
    TInputPanelFrame *panel = two ? IFTwo : IFOne;
    panel->DSTState = state;
    button->setText(Languages.captions_DST.value(state));
    if (two)
        two_Change();
    else
        one_Change();
}

void TMainWindow::button_SourceClick(QAbstractButton *sender)
{
    if (!sender)
        return;
    TInputPanelFrame *panel = sender == IFTwo->ui->button_source ? IFTwo : IFOne;
    panel->SourceState = (panel->SourceState + 1) % kSourceStates;
    SetSource(sender);
}

void TMainWindow::SetSource(QAbstractButton *button)
{
    if (!button)
        return;
    const bool two = button == IFTwo->ui->button_source;
    TInputPanelFrame *panel = two ? IFTwo : IFOne;
    if (panel->SourceState < 0 || panel->SourceState >= kSourceStates)
        panel->SourceState = 0;
    button->setText(Languages.captions_Source.value(panel->SourceState));
    if (two)
        two_Change();
    else
        one_Change();
}
