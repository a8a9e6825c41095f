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
    connect(FArchiveFetch, &tHttpFetch::Progress, this, [this](qint64 bytes) {
        ui->LabelProgr->setText(QString::number(bytes) + QLatin1Char(' ') + GetTrans(QStringLiteral("laBytes")));
    });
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

bool TLoadAtlasForm::IsDownloading() const { return FArchiveFetch->IsRunning(); }
bool TLoadAtlasForm::IsFetchingIndex() const { return FIndexFetch->IsRunning(); }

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
    FitWindow();

    const QUrl url = ServerUrl(BaseURL, QStringLiteral("atlas/") + kIndex);
    if (!url.isValid()) {
        // No usable server: no traffic at all; the installed countries stay usable. An
        // address that is set but cannot be used is named with its reason. Both texts say
        // where the address is set: the field of the settings tab.
        const QString field = GetTrans(QStringLiteral("def_LabelServer"));
        const QString tab = GetTrans(QStringLiteral("Prefs"));
        qCWarning(lcUi).noquote() << "no usable server address:" << ServerAddressProblem(BaseURL); // holds no password
        ui->LabelWait->setText(BaseURL.trimmed().isEmpty()
                                   ? GetTrans(QStringLiteral("laNoServer")).arg(field, tab)
                                   : GetTrans(QStringLiteral("laBadServer")).arg(ServerAddressProblem(BaseURL), field, tab));
        ui->LabelWait->show();
        ui->button_selectavailable->hide();
        BuildAvailable();
        return;
    }
    ui->LabelWait->show();
    ui->button_selectavailable->setEnabled(false);
    FIndexFetch->Start(url, AtlasDir + kNewIndex, MaxIndexBytes, TimeoutMs);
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
    if (ok) {
        // The previous index stays as countries.idx.bak (a copy), and the new one replaces it
        // by one rename: a kill leaves the old index or the new one, never none.
        const QString current = AtlasDir + kIndex, backup = current + QStringLiteral(".bak");
        QFile::remove(backup);
        if (QFile::exists(current))
            QFile::copy(current, backup);
        if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(current).constData()) != 0) {
            why = QString::fromLocal8Bit(strerror(errno));
            ok = false;
        }
    }
    QFile::remove(fresh);
    if (!ok && !Stop && MessageService())
        MessageService()->Show(tMsgKind::Error, GetTrans(QStringLiteral("laIndexFailed")) + QStringLiteral("\n\n") + why);
    BuildAvailable();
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

    FCode = code;
    FileName = code.toLower() + QStringLiteral(".zip");
    SetBusy(true);
    FArchiveFetch->Start(ServerUrl(BaseURL, QStringLiteral("atlas/") + FileName), AtlasDir + FileName, MaxArchiveBytes,
                         TimeoutMs);
}

void TLoadAtlasForm::DownloadCompleted(bool ok, const QString &detail)
{
    SetBusy(false);
    const QString archive = AtlasDir + FileName;
    if (!ok || Stop) {
        QFile::remove(archive);
        if (MessageService())
            MessageService()->Show(tMsgKind::Error, GetTrans(QStringLiteral("laFailed")) + QStringLiteral("\n\n") + detail);
        emit DownloadDone(false);
        return;
    }
    tArchiveLimits limits;
    limits.ShippedAtlasDir = ShippedAtlasDir;
    const tInstallReport report = InstallAtlasArchive(archive, AtlasDir, FCode, limits);
    QFile::remove(archive);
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
    if (!busy)
        ui->LabelProgr->clear();
}
