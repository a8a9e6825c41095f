// Clicking a body label on the wheel, and dragging one while the move bar is open: the drop
// asks for the moment at which the body stands at the dropped place, and writes it into the
// chart's date and time.

#include "MainWindow.h"
#include "ui_ExtdPanelFrame.h"
#include "ui_InputPanelFrame.h"
#include "ui_MainWindow.h"

#include "BodyCodes.h"
#include "BusyCursor.h"
#include "ChartCalc.h"
#include "ChartInput.h"
#include "DegreeTexts.h"
#include "DragSearch.h"
#include "Ephemeris.h"
#include "Frames.h"
#include "HintService.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

// The drag data: the wheel (0 One, 1 Two) and the label's tag.
const QString LabelMime = QStringLiteral("application/x-kestrom-body-label");

bool ReadLabelMime(const QMimeData *data, tOneTwoCo &from, tLabelTag &tag)
{
    if (!data || !data->hasFormat(LabelMime))
        return false;
    const QList<QByteArray> parts = data->data(LabelMime).split(' ');
    if (parts.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    const int space = parts[0].toInt(&ok1);
    tag = tLabelTag::FromNumber(parts[1].toInt(&ok2));
    if (!ok1 || !ok2 || (space != one && space != two) || !tag.IsValid())
        return false;
    from = tOneTwoCo(space);
    return true;
}

// Drag-over and drop of the wheel images and labels of charts One and Two.
class tWheelDropFilter : public QObject
{
public:
    explicit tWheelDropFilter(TMainWindow &w) : QObject(&w), W(w) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *e = static_cast<QDragMoveEvent *>(event);
            tOneTwoCo from = one;
            tLabelTag tag;
            // A body label moves; anything else is refused.
            if (ReadLabelMime(e->mimeData(), from, tag)) {
                e->setDropAction(Qt::MoveAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            tOneTwoCo from = one;
            tLabelTag tag;
            if (!ReadLabelMime(e->mimeData(), from, tag)) {
                e->ignore();
                return true;
            }
            e->setDropAction(Qt::MoveAction);
            e->accept();
            W.WheelSpaceDragDrop(watched, from, tag, e->position());
            return true;
        }
        default:
            return false;
        }
    }

private:
    TMainWindow &W;
};

// The label of a space at a tag, or nullptr.
tHintLabel *LabelAt(ChartSpace &s, tLabelTag tag)
{
    if (!tag.IsValid())
        return nullptr;
    return s.lPlanets[size_t(tag.Ring)][size_t(tag.Position)];
}

// The longitude of a list entry (1-based); the midheaven is drawn at MCPos, which differs
// from cusp 10 in equal houses.
bool EntryLongitude(const tPlanetList *list, int entry, int position, double &lon)
{
    if (!list || entry < 1 || size_t(entry) > list->size() || !(*list)[size_t(entry - 1)])
        return false;
    const tPlanet &p = *(*list)[size_t(entry - 1)];
    lon = position == 22 ? p.MCPos : p.PlanetPos;
    return true;
}

} // namespace

void TMainWindow::ConnectDrag()
{
    PlanetClick = [this](tHintLabel *l) { PlanetClickLabel(l); };
    auto *filter = new tWheelDropFilter(*this);
    for (ChartSpace *s : {&One, &Two}) {
        s->WheelSpace->setAcceptDrops(true);
        s->WheelSpace->installEventFilter(filter);
        const tOneTwoCo space = s->Space;
        for (auto &ring : s->lPlanets)
            for (tHintLabel *label : ring) {
                if (!label)
                    continue;
                label->setAcceptDrops(true);
                label->installEventFilter(filter);
                connect(label, &tHintLabel::dragStarted, this, [this, space](tHintLabel *l) {
                    if (!l->MoveMode || CalcBusy)
                        return;
                    auto *drag = new QDrag(l);
                    auto *data = new QMimeData;
                    data->setData(LabelMime, QByteArray::number(int(space)) + ' ' + QByteArray::number(l->Tag.Number()));
                    drag->setMimeData(data);
                    drag->setPixmap(DragImage(l, space));
                    drag->setHotSpot(QPoint(l->width() / 2, l->height() / 2));
                    drag->exec(Qt::MoveAction);
                });
            }
    }
}

// The natal moment a progression or solar arc was made from: it reads the natal panel, whose
// chart may not have been calculated anew since that panel was last edited. A text there that
// cannot be read is reported, not taken as today.
bool TMainWindow::NatalMomentOf(tOneTwoCo natalChart, double &jd)
{
    const tInboxMoment m = PanelMoment(MomentTexts(natalChart == two ? IFTwo : IFOne));
    jd = m.JD;
    if (m.DateOk && m.TimeOk && m.ZoneOk)
        return true;
    RefuseUnreadableInput(natalChart, !m.DateOk   ? QStringLiteral("date")
                                      : !m.TimeOk ? QStringLiteral("time")
                                                  : QStringLiteral("tz"));
    return false;
}

QPixmap TMainWindow::DragImage(const tHintLabel *label, tOneTwoCo space)
{
    // The label itself shows nothing (its text is a blank): the glyph is drawn on the wheel
    // under it, so the drag shows that piece of the wheel.
    QWidget *wheel = Space(space).WheelSpace;
    if (!label || !wheel)
        return {};
    EnsureSpaceDrawn(space);
    const QRect onWheel(wheel->mapFromGlobal(label->mapToGlobal(QPoint(0, 0))), label->size());
    return wheel->grab(onWheel);
}

void TMainWindow::PlanetClickLabel(tHintLabel *label)
{
    if (CalcBusy || !label)
        return;
    ui->cMidpointPlanet->setCurrentRow(0);
    // The south node counts as the true node.
    tLabelTag id = label->Tag;
    if (id.Position == 19)
        id.Position -= 1;

    const tOneTwoCo space = ActiveSpace();
    ChartSpace &s = Space(space);
    EnsureSpaceDrawn(space); // the label records give the extended panel its texts
    TExtdPanelFrame *panel = s.CF;
    if (panel && panel->ui->cbShowMultipleAspects->isChecked()) {
        s.SelPlanet = tBodySelection::Set();
        const bool synastry = space == one ? OneHasSyn() : space == two ? TwoHasSyn() : CompHasSyn() > 0;
        SelectPlanets(id.Number(), s.SelPlanetSet, panel->ui->l1MultPlanets, synastry, panel->ui->l2MultPlanets);
    } else {
        s.SelPlanet = tBodySelection::Label(id);
        const tLabelTag tag = label->Tag;
        if (tag.IsValid())
            ShowContext(panel, s.Layers.lPlanets[size_t(tag.Ring)][size_t(tag.Position)]);
    }
    if (space == one) {
        SmallListBar(ui->ShowListBarOne);
        HideInputBarsOne();
    } else if (space == two) {
        SmallListBar(ui->ShowListBarTwo);
        HideInputBarsTwo();
    } else {
        SmallListBar(ui->ShowListBarComp);
        HideInputBarsComp();
    }
    CalcAll(0, true, false, Comp.HasSyn);
}

void TMainWindow::WheelSpaceDragDrop(QObject *target, tOneTwoCo from, tLabelTag tag, QPointF pos)
{
    if (CalcBusy || from == co)
        return;
    ChartSpace &wheel = Space(from);
    EnsureSpaceDrawn(from); // the labels' places are the drawing's
    tHintLabel *dragged = LabelAt(wheel, tag);
    if (!dragged || !dragged->MoveMode || target == dragged)
        return;
    const tBusyCursor busy;
    if (HideHint)
        HideHint();

    // The dragged body: its chart is the wheel's own for the inner ring, the other chart
    // for the outer ring.
    const bool outer = tag.Ring > 0;
    const int position = tag.Position;
    int code = ChartBodies[size_t(position - 1)];
    const int entry = DragListEntry(position);
    const tOneTwoCo bodyChart = (from == one) != outer ? one : two;
    const ChartSpace &body = Space(bodyChart);
    double bodyLon = 0, sunLon = 0;
    if (!EntryLongitude(body.PlanetList.get(), entry, position, bodyLon)
        || !EntryLongitude(body.PlanetList.get(), 1, 1, sunLon))
        return;
    const tPlanet &planet = *(*body.PlanetList)[size_t(entry - 1)];

    // The rotation with which the wheel on display is drawn.
    double rotation = 0;
    if (!wheel.ChartData.cdTimeUnknown && !EntryLongitude(wheel.PlanetList.get(), 20, 21, rotation))
        return;

    // The target: the dropped point of the wheel, or the body of the label dropped on.
    double targetLon = 0;
    if (!DropLongitudeOf(target, wheel, pos, rotation, targetLon))
        return;
    if (code == cSouthNode) { // the south node: the true node at the opposite point
        // bodyLon already is the true node's (the south node has no entry of its own).
        targetLon = ReduceLon(targetLon + 180);
        code = cTrueNode;
    }

    const bool axis = IsAxis(code);
    tDragRequest req;
    req.Kind = planet.Directed ? tDragKind::SolarArc
               : planet.Progressed ? (axis ? tDragKind::ProgressedAxis : tDragKind::Progressed)
               : axis ? tDragKind::Axis
                      : tDragKind::Natal;
    req.Code = code;
    req.Target = targetLon;
    req.Start = body.ChartData.cdJD;
    const bool fromNatal = req.Kind != tDragKind::Natal && req.Kind != tDragKind::Axis;
    if (fromNatal && !NatalMomentOf(bodyChart == one ? two : one, req.NatalJD))
        return;
    // A solar-arc chart lists the directed Sun: the arc found from it adds to the listed body.
    req.BodyLon = bodyLon;
    req.SunLon = sunLon;
    req.Lat = body.ChartData.cdLat;
    req.Lon = body.ChartData.cdLon;
    req.iflag = SpeedFlag | (ui->rgZodiacMode_1->isChecked() ? SiderealFlag : 0);
    req.iHouseSys = qMax(0, ui->def_combo_hsys->currentIndex());
    SetDragStep(req, entry, bodyLon);
    tDragResult found = FindDragMoment(req);
    if (found.Outcome != tDragOutcome::Found) {
        ShowDragProblem(found.Outcome);
        return;
    }
    double jd = found.JD;
    // A body of the wheel's own chart other than the Moon moves within the day so that the
    // houses stay; a chart without a birth time has no ascendant to keep.
    if (req.Kind == tDragKind::Natal && code != cMoon && !outer && !body.ChartData.cdTimeUnknown)
        jd = KeepAscendant(jd, rotation, req.Lat, req.Lon, req.iflag, req.iHouseSys).JD;

    if (!WriteDraggedMoment(bodyChart, jd)) {
        ShowDragProblem(tDragOutcome::LibraryFailed);
        return;
    }
    RefreshAll(target);
}

// The longitude a body is dropped at: the dropped point of the wheel (its screen angle
// turned by the wheel's rotation), or the body of the label dropped on. False when the
// target is neither.
bool TMainWindow::DropLongitudeOf(QObject *target, const ChartSpace &wheel, QPointF pos,
                                  double rotation, double &targetLon)
{
    if (target == wheel.WheelSpace) {
        const tMeasures m = ScreenMeasures();
        targetLon = DropLongitude(pos.x(), pos.y(), MarginX + m.RadiusOuter, MarginY + m.RadiusOuter, rotation);
        return true;
    }
    auto *onto = qobject_cast<tHintLabel *>(target);
    if (!onto)
        return false;
    tOneTwoCo ontoWheel = one;
    if (LabelAt(Two, onto->Tag) == onto)
        ontoWheel = two;
    else if (LabelAt(One, onto->Tag) != onto)
        return false;
    const int ontoPos = onto->Tag.Position;
    const tOneTwoCo ontoChart = (ontoWheel == one) != (onto->Tag.Ring > 0) ? one : two;
    if (!EntryLongitude(Space(ontoChart).PlanetList.get(), DragListEntry(ontoPos), ontoPos, targetLon))
        return false;
    if (ontoPos == 19)
        targetLon = ReduceLon(targetLon + 180);
    return true;
}

// Why a drop leaves the chart as it was.
void TMainWindow::ShowDragProblem(tDragOutcome outcome)
{
    if (outcome == tDragOutcome::NotReached)
        ShowProblem(QStringLiteral("DragNotReached"),
                    QStringLiteral("The body does not reach that place within the time searched. "
                                   "The chart is left as it was."));
    else
        ShowProblem(QStringLiteral("DragCalcFailed"),
                    QStringLiteral("The position of the body cannot be calculated for that time. "
                                   "The chart is left as it was."));
}

// The found moment into the panel of the dragged body's chart, which is marked as moved.
// False when the moment has no date and time texts.
bool TMainWindow::WriteDraggedMoment(tOneTwoCo bodyChart, double jd)
{
    const ChartSpace &body = Space(bodyChart);
    // Local mean time is that of the birth place, also while the chart is drawn for a
    // relocation (the chart record holds the relocated place): the texts are read back
    // with the panel's own longitude.
    TInputPanelFrame *panel = bodyChart == two ? IFTwo : IFOne;
    double birthLon = 0, birthLat = 0;
    GetLatLon(panel->ui->lon->text(), panel->ui->lat->text(), birthLon, birthLat);
    QString date, time;
    if (!DragMomentTexts(jd, body.ChartData.cdTZ, birthLon, body.ChartData.cdGregFlag,
                         tDateTextEnv::Current(), date, time))
        return false;
    panel->ui->date->setText(date);
    panel->ui->time->setText(time);
    if (bodyChart == two)
        MarkMovedTwo();
    else
        MarkMovedOne();
    return true;
}
