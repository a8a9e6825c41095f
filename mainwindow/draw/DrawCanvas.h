#pragma once
// The canvas the drawing routines paint shapes through. A canvas keeps a current stroke
// (colour, width, cap) and fill colour, which every primitive uses, like the canvas of a
// bitmap does; routines set them and later routines may rely on what an earlier one left.
// tImageCanvas paints into a QImage; tRecordingCanvas records every call (and may pass it
// on to another canvas) so that tests can check the exact shapes.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRgb>

#include <memory>
#include <vector>

class tCanvas
{
public:
    virtual ~tCanvas() = default;

    // Current state, read by the primitives below.
    QRgb StrokeColor = 0xFF000000;
    double StrokeThickness = 1;
    bool RoundCap = false; // false: flat line ends
    QRgb FillColor = 0xFFFFFFFF;

    virtual void DrawLine(const QPointF &p1, const QPointF &p2) = 0;
    virtual void FillRect(const QRectF &rect) = 0;
    virtual void DrawRect(const QRectF &rect) = 0;
    virtual void FillEllipse(const QRectF &rect) = 0;
    virtual void DrawEllipse(const QRectF &rect) = 0;
    virtual void FillPath(const QPainterPath &path) = 0;
    virtual void DrawPath(const QPainterPath &path) = 0;
};

// Paints into an image (antialiased, opacity 1). A null image swallows every call.
// The image must outlive the canvas. Outside BeginPainting .. EndPainting each call opens
// and closes its own painter, so the image may be copied or read between calls. Opening a
// painter costs far more than a line, so a whole drawing goes through one painter opened by
// BeginPainting; until EndPainting the image must not be copied (the copy would share the
// pixels still being painted) nor replaced. The pixels are the same either way.
class tImageCanvas : public tCanvas
{
public:
    explicit tImageCanvas(QImage *image = nullptr) : FImage(image) {}
    ~tImageCanvas() override;
    tImageCanvas(const tImageCanvas &) = delete;
    tImageCanvas &operator=(const tImageCanvas &) = delete;
    void SetImage(QImage *image);
    QImage *Image() const { return FImage; }

    void BeginPainting();
    void EndPainting();
    bool Painting() const { return FPainter != nullptr; }
    // Replaces every pixel of the image with those of `pixels` (of the image's size and
    // format); false, changing nothing, for another size or format.
    bool CopyPixels(const QImage &pixels);

    void DrawLine(const QPointF &p1, const QPointF &p2) override;
    void FillRect(const QRectF &rect) override;
    void DrawRect(const QRectF &rect) override;
    void FillEllipse(const QRectF &rect) override;
    void DrawEllipse(const QRectF &rect) override;
    void FillPath(const QPainterPath &path) override;
    void DrawPath(const QPainterPath &path) override;

private:
    class tCallPainter;
    // What the open painter was last set to.
    struct tPaintState
    {
        bool Valid = false;
        bool Stroke = false, Antialias = true, RoundCap = false;
        QRgb Color = 0;
        double Thickness = 0;
        bool operator==(const tPaintState &) const = default;
    };
    QImage *FImage;
    std::unique_ptr<QPainter> FPainter; // open between BeginPainting and EndPainting
    tPaintState FApplied;
};

// One recorded call with the state it was made with.
struct tCanvasCall
{
    enum tKind { Line, FillRect, DrawRect, FillEllipse, DrawEllipse, FillPath, DrawPath };
    tKind Kind = Line;
    QPointF P1, P2;          // Line
    QRectF Rect;             // rectangles and ellipses; the path's bounding rectangle
    QPainterPath Path;       // paths
    QRgb Stroke = 0;
    double Thickness = 0;
    bool RoundCap = false;
    QRgb Fill = 0;
};

class tRecordingCanvas : public tCanvas
{
public:
    // next: a canvas that also receives every call (with this canvas's state), or none.
    explicit tRecordingCanvas(tCanvas *next = nullptr) : FNext(next) {}

    std::vector<tCanvasCall> Calls;

    void DrawLine(const QPointF &p1, const QPointF &p2) override;
    void FillRect(const QRectF &rect) override;
    void DrawRect(const QRectF &rect) override;
    void FillEllipse(const QRectF &rect) override;
    void DrawEllipse(const QRectF &rect) override;
    void FillPath(const QPainterPath &path) override;
    void DrawPath(const QPainterPath &path) override;

private:
    tCanvasCall Make(tCanvasCall::tKind kind) const;
    tCanvas *Pass();
    tCanvas *FNext;
};
