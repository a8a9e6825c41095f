// The map page's web engine: Qt WebEngine behind the interface of MapEngine.h, built as a
// plugin of its own so that only a session that opens the map loads it.

#include "MapEngine.h"

#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

class TMapEnginePlugin : public QObject, public tMapEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID tMapEngine_iid)
    Q_INTERFACES(tMapEngine)
public:
    QWebEngineProfile *CreateProfile(QObject *parent) override
    {
        // No storage name: off the record, nothing on disk.
        return new QWebEngineProfile(parent);
    }

    QWebEngineView *CreateView(QWidget *parent, QWebEngineProfile *profile,
                               std::function<void(const QString &)> onTitle,
                               std::function<void(bool)> onLoaded) override
    {
        auto *view = new QWebEngineView(parent);
        view->setPage(new QWebEnginePage(profile, view));
        // The page is local: it may read the shipped scripts beside it and nothing else.
        view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        if (onTitle)
            connect(view->page(), &QWebEnginePage::titleChanged, view, std::move(onTitle));
        if (onLoaded)
            connect(view, &QWebEngineView::loadFinished, view, std::move(onLoaded));
        return view;
    }

    QWidget *Widget(QWebEngineView *view) override { return view; }

    void SetHtml(QWebEngineView *view, const QString &html, const QUrl &base) override
    {
        view->setHtml(html, base);
    }

    void RunJavaScript(QWebEngineView *view, const QString &script,
                       std::function<void(const QVariant &)> done) override
    {
        QPointer<QWebEngineView> alive(view);
        view->page()->runJavaScript(script, [alive, done = std::move(done)](const QVariant &v) {
            if (alive && done)
                done(v);
        });
    }

    void DeleteView(QWebEngineView *view) override { view->deleteLater(); }
};

#include "MapEnginePlugin.moc"
