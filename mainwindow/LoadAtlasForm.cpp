#include "LoadAtlasForm.h"
#include "ui_LoadAtlasForm.h"

#include "AppSeams.h"
#include "LangData.h"
#include "Messages.h"
#include "UiLog.h"
#include "download/AtlasArchive.h"
#include "download/HttpFetch.h"
#include "download/ServerAddress.h"
#include "download/ServerIndex.h"
#include "places/CountryIndex.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

TLoadAtlasForm *LoadAtlasForm = nullptr;

namespace {
const QString kIndex = QStringLiteral("countries.idx");
const QString kNewIndex = QStringLiteral("newcountries.idx");
} // namespace

TLoadAtlasForm::TLoadAtlasForm(QWidget *parent)
    : QDialog(parent), ui(new Ui::TLoadAtlasForm), FNetwork(new QNetworkAccessManager(this)),
      FIndexFetch(new tHttpFetch(FNetwork, this)), FArchiveFetch(new tHttpFetch(FNetwork, this))
{
    ui->setupUi(this);
    connect(ui->button_selectavailable, &QPushButton::clicked, this, &TLoadAtlasForm::SelectAvailable);
    connect(ui->button_selectinstalled, &QPushButton::clicked, this, &TLoadAtlasForm::SelectInstalled);
    connect(FIndexFetch, &tHttpFetch::Finished, this, &TLoadAtlasForm::IndexFetched);
    connect(FArchiveFetch, &tHttpFetch::Finished, this, &TLoadAtlasForm::DownloadCompleted);
    connect(FArchiveFetch, &tHttpFetch::Progress, this, &TLoadAtlasForm::ShowProgress);
    connect(ui->button_cancel, &QPushButton::clicked, this, &TLoadAtlasForm::CancelDownload);
    // The columns follow the width of the lists.
    for (QListWidget *list : {ui->lbAvailable, ui->lbInstalled})
        list->viewport()->installEventFilter(this);
}

bool TLoadAtlasForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (QListWidget *list : {ui->lbAvailable, ui->lbInstalled})
            if (watched == list->viewport())
                FitColumns(list);
    }
    return QDialog::eventFilter(watched, event);
}

// The width a column needs for the longest name of the list, with the item's margins.
static int ColumnNeed(const QListWidget *list)
{
    const QFontMetrics metrics(list->font());
    int widest = metrics.averageCharWidth() * 12;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return widest + 2 * margin + metrics.averageCharWidth() * 2;
}

void TLoadAtlasForm::FitColumns(QListWidget *list)
{
    // As many whole columns as the list's width holds, sharing it: no column is cut at the
    // right edge, and a name never is; scrolling moves whole columns.
    const auto known = FColumnNeed.constFind(list);
    const int need = known != FColumnNeed.cend() ? *known : ColumnNeed(list);
    const int room = list->viewport()->width();
    const int columns = std::max(1, room / need);
    const int width = std::max(need, room / columns);
    const int height = QFontMetrics(list->font()).height() + 4;
    if (list->gridSize() != QSize(width, height))
        list->setGridSize(QSize(width, height));
}

void TLoadAtlasForm::FitWindow()
{
    // Wide enough for two columns of the longest name in either list, within the screen.
    int extra = 0;
    for (QListWidget *list : {ui->lbAvailable, ui->lbInstalled}) {
        FColumnNeed[list] = ColumnNeed(list);
        extra = std::max(extra, 2 * FColumnNeed[list] - list->viewport()->width());
    }
    if (extra > 0) {
        int width = this->width() + extra;
        if (const QScreen *s = screen())
            width = std::min(width, s->availableGeometry().width() - (frameGeometry().width() - this->width()));
        if (width > this->width()) {
            // Widened about its middle: it stays centred on the main window.
            const int grow = width - this->width();
            resize(width, height());
            if (isVisible())
                move(x() - grow / 2, y());
        }
    }
    for (QListWidget *list : {ui->lbAvailable, ui->lbInstalled})
        FitColumns(list);
}

TLoadAtlasForm::~TLoadAtlasForm()
{
    if (LoadAtlasForm == this)
        LoadAtlasForm = nullptr;
    delete ui;
}

void TLoadAtlasForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TLoadAtlasForm::hideEvent(QHideEvent *e)
{
    if (!e->spontaneous())
        FormHide();
    QDialog::hideEvent(e);
}

void TLoadAtlasForm::FormShow()
{
    Stop = false;
    setWindowTitle(GetTrans(QStringLiteral("LoadAtlas")));
    ui->LabelInstalled->setText(GetTrans(QStringLiteral("laInstalled")));
    ui->LabelAvailable->setText(GetTrans(QStringLiteral("laAvailable")));
    ui->button_selectinstalled->setText(GetTrans(QStringLiteral("lab_installed")));
    ui->button_selectavailable->setText(GetTrans(QStringLiteral("lab_available")));
    ui->button_cancel->setText(GetTrans(QStringLiteral("laCancel")));
    ui->LabelWait->setText(GetTrans(QStringLiteral("laWait")));
    ui->LabelWait->hide();
    ui->LabelProgr->clear();
    ui->LabelProgr->hide();
    ui->lbAvailable->clear();
    ui->lbInstalled->clear();
    ui->lbInstalled->addItems(InstalledNames);
    AvailableCountriesLong.clear();
    AvailableCountriesShort.clear();
    SetBusy(false);
    const QUrl url = ServerUrl(BaseURL, QStringLiteral("atlas/") + kIndex);
    ui->LabelAvailable->setVisible(url.isValid());
    ui->lbAvailable->setVisible(url.isValid());
    FitWindow();

    if (!url.isValid()) {
        ShowNoServer();
        return;
    }
    // Another instance fetching or installing into the same folder is left alone: the list
    // shows the countries known so far.
    FLock = LockAtlasFolder(AtlasDir);
    if (!FLock) {
        ui->LabelWait->setText(GetTrans(QStringLiteral("laBusy")));
        ui->LabelWait->show();
        BuildAvailable();
        return;
    }
    ui->LabelWait->show();
    ui->button_selectavailable->setEnabled(false);
    FIndexFetch->Start(url, AtlasDir + kNewIndex, MaxIndexBytes, TimeoutMs);
}

// No usable server: no traffic at all and no list of countries to download; the installed
// countries stay usable. The text names the country the window was opened for, an address
// that is set but cannot be used with its reason, and where the address is set: the field
// of the settings tab.
void TLoadAtlasForm::ShowNoServer()
{
    const QString field = GetTrans(QStringLiteral("def_LabelServer"));
    const QString tab = GetTrans(QStringLiteral("Prefs"));
    if (!BaseURL.trimmed().isEmpty())
        qCWarning(lcUi).noquote() << "no usable server address:" << ServerAddressProblem(BaseURL); // holds no password
    QString text = BaseURL.trimmed().isEmpty()
                       ? GetTrans(QStringLiteral("laNoServer")).arg(field, tab)
                       : GetTrans(QStringLiteral("laBadServer")).arg(ServerAddressProblem(BaseURL), field, tab);
    if (!ForCountry.trimmed().isEmpty())
        text = GetTrans(QStringLiteral("laNotInstalled")).arg(ForCountry.trimmed()) + QLatin1Char(' ') + text;
    ui->LabelWait->setText(text);
    ui->LabelWait->show();
    ui->button_selectavailable->hide();
    emit IndexDone();
}

void TLoadAtlasForm::IndexFetched(bool ok, const QString &detail)
{
    ui->LabelWait->hide();
    ui->button_selectavailable->setEnabled(true);
    const QString fresh = AtlasDir + kNewIndex;
    QString why = detail;
    if (ok) {
        QFile f(fresh);
        QByteArray data;
        if (f.open(QIODevice::ReadOnly))
            data = f.readAll();
        ok = IsValidCountryIndex(data, &why);
    }
    QString backupLost;
    if (ok) {
        backupLost = ReplaceIndex(fresh, ok);
        if (!ok)
            why = std::exchange(backupLost, QString());
    }
    QFile::remove(fresh);
    FLock.reset();
    if (!ok && !Stop && MessageService())
        MessageService()->Show(tMsgKind::Error, GetTrans(QStringLiteral("laIndexFailed")) + QStringLiteral("\n\n") + why);
    else if (ok && !backupLost.isEmpty() && MessageService())
        MessageService()->Show(tMsgKind::Warning, backupLost);
    BuildAvailable();
}

// The previous index stays as countries.idx.bak (a copy), and the new one replaces it by
// one rename: a kill leaves the old index or the new one, never none. Returns why the copy
// could not be kept (the index is renewed all the same), or with ok false why the index
// could not be replaced.
QString TLoadAtlasForm::ReplaceIndex(const QString &fresh, bool &ok)
{
    const QString current = AtlasDir + kIndex, backup = current + QStringLiteral(".bak");
    QString lost;
    QFile::remove(backup);
    QFile previous(current);
    if (previous.exists() && !previous.copy(backup)) {
        qCWarning(lcUi) << "country index: no copy kept as" << backup << ":" << previous.errorString();
        lost = GetTrans(QStringLiteral("laBackupLost")).arg(backup, previous.errorString());
    }
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(current).constData()) != 0) {
        ok = false;
        return QString::fromLocal8Bit(strerror(errno));
    }
    return lost;
}

void TLoadAtlasForm::BuildAvailable()
{
    // One pass over the index: a large index keeps the window responsive.
    // The index fetched from the server, or the shipped one until a server has answered.
    QString text = ReadCountryIndex(AtlasDir + kIndex);
    if (text.isEmpty() && !ShippedAtlasDir.isEmpty())
        text = ReadCountryIndex(ShippedAtlasDir + kIndex);
    const QHash<QString, tCountryNames> index = ParseCountryIndex(text);
    std::vector<std::pair<QString, QString>> countries;
    for (const QString &code : IndexCountryCodes(text)) {
        QString name;
        if (CountryName(index, code, LanSuffix, name))
            countries.emplace_back(name, code);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(countries.begin(), countries.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    AvailableCountriesLong.clear();
    AvailableCountriesShort.clear();
    for (const auto &[name, code] : countries) {
        AvailableCountriesLong.append(name);
        AvailableCountriesShort.append(code);
    }
    ui->lbAvailable->clear();
    ui->lbAvailable->addItems(AvailableCountriesLong);
    // The country the window was opened for is chosen, when the server offers it.
    const QString wanted = ForCountry.trimmed();
    for (qsizetype i = 0; !wanted.isEmpty() && i < AvailableCountriesShort.size(); ++i)
        if (AvailableCountriesShort.at(i).compare(wanted, Qt::CaseInsensitive) == 0
            || AvailableCountriesLong.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            ui->lbAvailable->setCurrentRow(int(i));
    FitWindow();
    emit IndexDone();
}

void TLoadAtlasForm::SelectAvailable()
{
    const int row = ui->lbAvailable->currentRow();
    if (row < 0 || row >= AvailableCountriesShort.size() || !ui->lbAvailable->currentItem()->isSelected()) {
        if (MessageService())
            MessageService()->Show(tMsgKind::Warning, GetTrans(QStringLiteral("laChoose")));
        return;
    }
    const QString code = AvailableCountriesShort.at(row);
    const QString question = GetTrans(QStringLiteral("laLoadCountryNow1")) + QLatin1Char(' ') + AvailableCountriesLong.at(row)
                             + QStringLiteral(" (") + code + QStringLiteral(") ") + GetTrans(QStringLiteral("laLoadCountryNow2"));
    if (!Questions || Questions->AskWith(question, tQuestionButtons::YesNo) != tAnswer::Yes)
        return;

    // One download into the atlas folder at a time, whichever instance runs it.
    FLock = LockAtlasFolder(AtlasDir);
    if (!FLock) {
        if (MessageService())
            MessageService()->Show(tMsgKind::Warning, GetTrans(QStringLiteral("laBusy")));
        return;
    }
    FCode = code;
    FileName = code.toLower() + QStringLiteral(".zip");
    FCancelled = false;
    SetBusy(true);
    FArchiveFetch->Start(ServerUrl(BaseURL, QStringLiteral("atlas/") + FileName), AtlasDir + FileName, MaxArchiveBytes,
                         TimeoutMs);
}

void TLoadAtlasForm::DownloadCompleted(bool ok, const QString &detail)
{
    SetBusy(false);
    const QString archive = AtlasDir + FileName;
    if (!ok || Stop || FCancelled) {
        QFile::remove(archive);
        FLock.reset();
        if (FCancelled) {
            // Asked for: no error, only what became of it.
            ui->LabelWait->setText(GetTrans(QStringLiteral("laCancelled")));
            ui->LabelWait->show();
        } else if (MessageService()) {
            MessageService()->Show(tMsgKind::Error, GetTrans(QStringLiteral("laFailed")) + QStringLiteral("\n\n") + detail);
        }
        emit DownloadDone(false);
        return;
    }
    tArchiveLimits limits;
    limits.ShippedAtlasDir = ShippedAtlasDir;
    const tInstallReport report = InstallAtlasArchive(archive, AtlasDir, FCode, limits);
    QFile::remove(archive);
    FLock.reset();
    if (!report.Ok) {
        if (MessageService())
            MessageService()->Show(tMsgKind::Error,
                                   GetTrans(QStringLiteral("laZipFailed")) + QStringLiteral("\n\n") + report.Detail);
        emit DownloadDone(false);
        return;
    }
    if (EnumAtlasCountries)
        InstalledNames = EnumAtlasCountries();
    ui->lbInstalled->clear();
    ui->lbInstalled->addItems(InstalledNames);
    FitWindow();
    emit DownloadDone(true);
}

void TLoadAtlasForm::CancelDownload()
{
    if (!FArchiveFetch->IsRunning())
        return;
    FCancelled = true;
    FArchiveFetch->Abort();
}

void TLoadAtlasForm::ShowProgress(qint64 bytes, qint64 total)
{
    if (total > 0) {
        ui->ProgressBar->setRange(0, 1000);
        ui->ProgressBar->setValue(int(std::min(bytes, total) * 1000 / total));
        ui->LabelProgr->setText(GetTrans(QStringLiteral("laBytesOf")).arg(bytes).arg(total));
    } else {
        ui->ProgressBar->setRange(0, 0); // no size announced: the bar only moves
        ui->LabelProgr->setText(QString::number(bytes) + QLatin1Char(' ') + GetTrans(QStringLiteral("laBytes")));
    }
}

void TLoadAtlasForm::SelectInstalled()
{
    const int row = ui->lbInstalled->currentRow();
    if (row < 0 || row >= InstalledNames.size() || !ui->lbInstalled->currentItem()->isSelected()) {
        if (MessageService())
            MessageService()->Show(tMsgKind::Warning, GetTrans(QStringLiteral("laChoose")));
        return;
    }
    if (PickInstalled)
        PickInstalled(row);
    accept();
}

void TLoadAtlasForm::FormHide()
{
    Stop = true;
    FIndexFetch->Abort();
    FArchiveFetch->Abort();
    AvailableCountriesLong.clear();
    AvailableCountriesShort.clear();
}

void TLoadAtlasForm::SetBusy(bool busy)
{
    ui->button_selectavailable->setVisible(!busy && ServerUrl(BaseURL, QString()).isValid());
    ui->button_selectinstalled->setVisible(!busy);
    ui->LabelWait->setVisible(busy);
    ui->LabelProgr->setVisible(busy);
    ui->ProgressBar->setVisible(busy);
    ui->button_cancel->setVisible(busy);
    if (busy) {
        ui->ProgressBar->setRange(0, 0);
        ui->LabelWait->setText(GetTrans(QStringLiteral("laWait")));
    } else {
        ui->LabelProgr->clear();
    }
}
