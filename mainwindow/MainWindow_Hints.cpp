// The pop-up hints of the window's controls.

#include "MainWindow.h"

#include "HintService.h"

void TMainWindow::ConnectHints()
{
    Hints = new tHintService(this);
    HideHint = [this] {
        if (Hints)
            Hints->HideHint();
    };
}
