#pragma once
// The map page's web engine, reached through a plugin that is loaded when the map is first
// shown: a start that never opens the map loads no Qt WebEngine (its libraries cost more
// start time and memory than the rest of the program).
//
// The plugin (libkestrom_mapengine.so) lies beside the executable, in the build tree and
// in an installed bin/ alike. The window holds the engine's objects by their Qt types,
// declared only: every use goes through this interface.

#include <QString>
#include <QtPlugin>

#include <functional>

class QObject;
class QUrl;
class QVariant;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

class tMapEngine
{
public:
    virtual ~tMapEngine() = default;
    // A profile that keeps nothing on disk (no cookies, no cache), owned by parent.
    virtual QWebEngineProfile *CreateProfile(QObject *parent) = 0;
    // A view in parent with a page of that profile: the page may read local files (the
    // shipped scripts beside it) and nothing from the network. onTitle gets every title
    // the page sets, onLoaded the end of every load (both while the view lives).
    virtual QWebEngineView *CreateView(QWidget *parent, QWebEngineProfile *profile,
                                       std::function<void(const QString &title)> onTitle,
                                       std::function<void(bool ok)> onLoaded) = 0;
    virtual QWidget *Widget(QWebEngineView *view) = 0;
    virtual void SetHtml(QWebEngineView *view, const QString &html, const QUrl &base) = 0;
    // Runs a script in the page; done gets its result on this thread, unless the view
    // has gone since.
    virtual void RunJavaScript(QWebEngineView *view, const QString &script,
                               std::function<void(const QVariant &result)> done) = 0;
    // Deletes the view and its page once control returns to the event loop; the page's
    // renderer process ends with it.
    virtual void DeleteView(QWebEngineView *view) = 0;
};

#define tMapEngine_iid "org.kestrom.MapEngine/1"
Q_DECLARE_INTERFACE(tMapEngine, tMapEngine_iid)

// The engine, loaded on the first call; nullptr when the plugin cannot be loaded, with
// the reason in *error.
tMapEngine *MapEngine(QString *error = nullptr);
