#pragma once
// Delayed pop-up hints of the controls: one shared speech bubble that appears 800 ms after
// the mouse enters a control with a hint text, just below it (above it near the bottom of
// its window, shifted left near the right edge), and goes after 2 s plus 45 ms a character
// or when the mouse leaves. The hint text of a control is its tool-tip property; the
// platform's own tool tip is suppressed, since it cannot keep these delays.
//
// States: idle (bubble hidden and detached, timer stopped) -> pending (bubble parented to
// the window under the mouse and placed, timer 800 ms) -> shown (timer: the showing time)
// -> idle. The bubble is a child widget of that window and is never shown without one.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The bubble: a rounded box with a pointer at its top or bottom edge.
class tHintCallout : public QWidget
{
public:
    tHintCallout();
    int CalloutOffset = 8;      // the pointer's distance from the left edge
    bool PointerAtBottom = false;
    QLabel *Label = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class tHintService : public QObject
{
public:
    static constexpr int HintShowDelay = 800;
    static constexpr int HintHideDelay = 2000;
    static constexpr int MsPerCharacter = 45;

    // Watches the application's enter and leave events from now on.
    explicit tHintService(QObject *parent = nullptr);
    ~tHintService() override;

    // Sets the hint text of a control.
    static void SetAHint(QWidget *control, const QString &text);

    // Arms the hint of the control under the mouse.
    void HintEnter(QWidget *control);
    // Hides and detaches the bubble and stops the timer.
    void HintExit();
    // The same, for the commands that start a calculation and at shutdown.
    void HideHint();
    // The timer's event: shows the armed bubble, or hides the shown one.
    void HintTimer();

    tHintCallout *Callout() const { return FCallout; }
    const QTimer &Timer() const { return FTimer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Detach();
    QPointer<tHintCallout> FCallout;
    QTimer FTimer;
};
