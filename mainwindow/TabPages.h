// The page stack of a tab widget.
#pragma once

class QTabWidget;

// A tab widget places its page stack itself when it is first shown, after the stack. A stack
// that was never given a size is first sized by Qt from the size hints of every page, the
// hidden ones included (each label measured, each rich text laid out), only to be placed
// again at once. A size given beforehand spares that pass; the tab widget's own placement
// replaces it before anything is drawn.
void SizePagesBeforeShow(QTabWidget *tabs);
