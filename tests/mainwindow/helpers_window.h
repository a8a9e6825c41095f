#pragma once
// Shared fixtures of the window tests: a temporary home folder, recording message and
// question services, a fixed clock and a window built with them.

#include "AppSeams.h"
#include "Frames.h"
#include "MainWindow.h"
#include "Messages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class tRecordingMessages : public tMessageService
{
public:
    void Show(tMsgKind kind, const QString &text) override { Shown.append({kind, text}); }
    // The texts shown in messages of one kind, in order.
    QStringList Of(tMsgKind kind) const
    {
        QStringList out;
        for (const auto &m : Shown)
            if (m.first == kind)
                out << m.second;
        return out;
    }
    QList<QPair<tMsgKind, QString>> Shown;
};

class tScriptedQuestions : public tQuestionService
{
public:
    tAnswer Ask(const QString &text) override
    {
        Asked.append(text);
        return Answers.isEmpty() ? Default : Answers.takeFirst();
    }
    QList<tAnswer> Answers;
    tAnswer Default = tAnswer::No;
    QStringList Asked;
};

// A control by its object name below root; the test stops when there is none.
template <class T>
T *ControlOf(QObject *root, const char *name)
{
    T *c = root->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The moment every window test lives in (the fixture's clock: UTC+1, no daylight saving).
QDateTime FixedNow();

// A temporary home folder with HOME pointing at it, a recording message service
// installed and a scripted question service; builds windows against them.
class tWindowFixture
{
public:
    tWindowFixture();
    ~tWindowFixture();

    QString Home() const { return FHome.path(); }
    QString UserBase() const { return FHome.path() + QStringLiteral("/Kestrom/"); }
    tAppSeams Seams(int screenHeight = 800) const;
    // Builds the program's windows; the fixture frees them.
    TMainWindow *Create(int screenHeight = 800);
    void Destroy();

    QString LocaleName = QStringLiteral("en_GB");
    QString ShareDir = QStringLiteral(KESTROM_TEST_SHARE_DIR); // the shipped data, without the generated atlas
    tRecordingMessages Messages;
    tScriptedQuestions Questions;

private:
    QTemporaryDir FHome;
    QByteArray FOldHome;
    bool FCreated = false;
};

// Answers the file dialogs from a script and records how they were opened.
class tScriptedFiles : public tFileDialogService
{
public:
    QString OpenFileName(const QString &, const QString &folder, const QString &filter) override;
    QString SaveFileName(const QString &, const QString &folder, const QString &proposedName,
                         const QString &filter, const QString &) override;
    QStringList Opens, Saves;       // answers; empty: cancelled
    QStringList OpenFolders, SaveFolders, Proposed, Filters;
    std::function<void()> OnOpen, OnSave;
};

// A shown window with scripted questions and file dialogs, and the controls of a chart's
// input panel, second panel and button bar by name.
struct tPanelsWindow
{
    tWindowFixture fx;
    tScriptedFiles files;
    TMainWindow *w = nullptr;

    tPanelsWindow();
    ~tPanelsWindow();

    template <class T = QLineEdit> T *in(tOneTwoCo s, const char *name) const
    {
        return (s == one ? static_cast<QWidget *>(w->IFOne) : w->IFTwo)->findChild<T *>(QLatin1String(name));
    }
    template <class T = QLineEdit> T *sf(tOneTwoCo s, const char *name) const
    {
        return (s == one ? static_cast<QWidget *>(w->SFOne) : w->SFTwo)->findChild<T *>(QLatin1String(name));
    }
    QAbstractButton *bf(tOneTwoCo s, const char *name) const;
    void showTab(const char *tab);
    QString tab() const;
};

// Every text of the widgets under root a person can see or hover over, each after its
// control's name: tooltips, labels, buttons, group titles, tabs, combo and list items, and
// the column headers of table views.
inline QStringList VisibleTexts(QWidget *root)
{
    QStringList texts;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName() + QStringLiteral(": ");
        texts << name + w->toolTip();
        if (auto *l = qobject_cast<QLabel *>(w))
            texts << name + l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << name + b->text();
        if (auto *g = qobject_cast<QGroupBox *>(w))
            texts << name + g->title();
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << name + t->tabText(i);
        if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << name + c->itemText(i);
        if (auto *lw = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < lw->count(); ++i)
                texts << name + lw->item(i)->text();
        if (auto *tv = qobject_cast<QTableView *>(w); tv && tv->model())
            for (int i = 0; i < tv->model()->columnCount(); ++i)
                texts << name + tv->model()->headerData(i, Qt::Horizontal).toString();
    }
    return texts;
}

// Whether an image is blank: every pixel near white (a chart layer not drawn yet).
inline bool IsWhite(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(line[x]) < 250 || qGreen(line[x]) < 250 || qBlue(line[x]) < 250)
                return false;
    }
    return true;
}
