#pragma once
// The frames placed on the tabs of the main window. Each keeps its controls in `ui`;
// the window reaches them as frame->ui->control (for example IFOne->ui->date).

#include <QWidget>

namespace Ui {
class TInputPanelFrame;
class TSecondPanelFrame;
class TExtdPanelFrame;
class TCompPanelFrame;
class TButtonsFrame;
class TListDetailPanelFrame;
class TMoveFrame;
class TDirGroupFrame;
}

class TInputPanelFrame : public QWidget
{
public:
    explicit TInputPanelFrame(QWidget *parent = nullptr);
    ~TInputPanelFrame() override;
    Ui::TInputPanelFrame *ui;
    int DSTState = 0;    // daylight saving: 0 none, 1 one hour, 2 two hours, 3 half an hour
    int SourceState = 0; // source rating 0..10
};

struct tPanelTexts;
// The moment and place texts of an input panel (date, time, zone, longitude, latitude).
tPanelTexts MomentTexts(const TInputPanelFrame *panel);

class TSecondPanelFrame : public QWidget
{
public:
    explicit TSecondPanelFrame(QWidget *parent = nullptr);
    ~TSecondPanelFrame() override;
    Ui::TSecondPanelFrame *ui;
};

class TExtdPanelFrame : public QWidget
{
public:
    explicit TExtdPanelFrame(QWidget *parent = nullptr);
    ~TExtdPanelFrame() override;
    Ui::TExtdPanelFrame *ui;
};

class TCompPanelFrame : public QWidget
{
public:
    explicit TCompPanelFrame(QWidget *parent = nullptr);
    ~TCompPanelFrame() override;
    Ui::TCompPanelFrame *ui;
};

class TButtonsFrame : public QWidget
{
public:
    explicit TButtonsFrame(QWidget *parent = nullptr);
    ~TButtonsFrame() override;
    Ui::TButtonsFrame *ui;
};

class TListDetailPanelFrame : public QWidget
{
public:
    explicit TListDetailPanelFrame(QWidget *parent = nullptr);
    ~TListDetailPanelFrame() override;
    Ui::TListDetailPanelFrame *ui;
    int CurrRow = 0; // the list row shown
};

class TMoveFrame : public QWidget
{
public:
    explicit TMoveFrame(QWidget *parent = nullptr);
    ~TMoveFrame() override;
    Ui::TMoveFrame *ui;
};

class TDirGroupFrame : public QWidget
{
public:
    explicit TDirGroupFrame(QWidget *parent = nullptr);
    ~TDirGroupFrame() override;
    Ui::TDirGroupFrame *ui;
};
