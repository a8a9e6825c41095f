#pragma once
// The atlas download window: refreshes the country index from the program's server, lists
// the countries offered and those installed, downloads and installs one country, or picks an
// installed one for the atlas dialog. A download shows its progress against the size the
// server announced and can be cancelled; while it runs, the atlas folder is locked against
// other instances of the program.

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class TLoadAtlasForm;
}
class QListWidget;
class QLockFile;
class QNetworkAccessManager;
class tHttpFetch;
class tMessageService;
class tQuestionService;

class TLoadAtlasForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoadAtlasForm(QWidget *parent = nullptr);
    ~TLoadAtlasForm() override;
    Ui::TLoadAtlasForm *ui;

    // What the window needs of the main window, set before it is shown.
    QString AtlasDir;                    // the user's atlas folder (downloads), ends in "/"
    QString ShippedAtlasDir;             // the installed atlas, read only
    QString LanSuffix;
    QString BaseURL;                     // setting [Server] BaseURL; empty: no network traffic
    QStringList InstalledNames;          // CountryListLong
    QString ForCountry;                  // the country (code or name) without an atlas it was opened for
    std::function<QStringList()> EnumAtlasCountries; // rebuilds and returns CountryListLong
    std::function<void(int)> PickInstalled;          // the atlas dialog's country index
    tQuestionService *Questions = nullptr;

    // Limits of the transfers (tests make them small).
    int TimeoutMs = 20000;
    qint64 MaxIndexBytes = qint64(1) << 20;
    // The largest country's archive is under 3 MB: a few times that bounds a download, and
    // with it the deadline of a server that announces no size.
    qint64 MaxArchiveBytes = qint64(8) << 20;

    QStringList AvailableCountriesLong, AvailableCountriesShort;

    void FormShow();
    void SelectAvailable();
    void SelectInstalled();
    void CancelDownload(); // stops the running download; the atlas stays as it was
    void FormHide();

signals:
    void IndexDone();                 // the available list is built (fetched or not)
    void DownloadDone(bool installed);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void IndexFetched(bool ok, const QString &detail);
    QString ReplaceIndex(const QString &fresh, bool &ok);
    void ShowNoServer();
    void ShowProgress(qint64 bytes, qint64 total);
    void BuildAvailable();
    void DownloadCompleted(bool ok, const QString &detail);
    void SetBusy(bool busy);
    void FitColumns(QListWidget *list);
    void FitWindow();

    QNetworkAccessManager *FNetwork;
    tHttpFetch *FIndexFetch;
    tHttpFetch *FArchiveFetch;
    QString FileName;     // archive of the running download ("de.zip")
    QString FCode;        // its country code
    bool Stop = false;
    bool FCancelled = false;
    std::unique_ptr<QLockFile> FLock; // the atlas folder's, while a transfer runs
    // Column width each list needs, measured once per filling: a server index may list
    // thousands of names, too many to measure again at every resize.
    QHash<const QListWidget *, int> FColumnNeed;
};

extern TLoadAtlasForm *LoadAtlasForm;
