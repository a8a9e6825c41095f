#pragma once
// The group dialog: browsing the data folder for chart files, putting them together into
// a group, storing groups in group files, importing files of several charts and
// Quick*Chart files into single chart files, and exporting a group into one such file.

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

class QListWidgetItem;
class QProgressDialog;
class QStringListModel;
class tUniformWidthDelegate;
class tFileDialogService;
class tQuestionService;
struct tTransferProblem;
struct tImportReport;
struct tImportOptions;
struct tExportReport;

namespace Ui {
class TGroupDialog;
}

class TGroupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TGroupDialog(QWidget *parent = nullptr);
    ~TGroupDialog() override;
    Ui::TGroupDialog *ui;

    QString RootDir;   // set by the caller: the data folder, ending in "/"
    QString CurrDir;   // the folder shown, ending in "/"
    QString GroupName; // the group file last loaded or saved; empty for a new group
    QStringList DirArray; // full paths of the listed subfolders ("" for "..")

    // The dialogs and questions it uses (the main window's); the window sets them before
    // showing the dialog. Without them nothing is asked and file commands do nothing.
    tFileDialogService *FileDialogs = nullptr;
    tQuestionService *Questions = nullptr;
    // Called whenever the group is loaded, cleared or extended by an import: the stored
    // analysis no longer matches.
    std::function<void()> OnGroupChanged;
    // Settings the stored positions of imported Quick*Chart charts are calculated with.
    int ImportHouseSystem = 0;
    bool ImportSidereal = false;
    // The progress window of an import while one runs (its Cancel stops the import).
    QProgressDialog *ImportProgress = nullptr;

    // The group's entries, in list order (once a change still being made is done).
    QStringList GroupEntries();
    void SetGroupEntries(const QStringList &entries);

    // Lists a folder's subfolders and chart files. The folder is read off the window's
    // thread (a folder may hold a million files); the lists fill when it is read.
    void ReadDir(const QString &folder);
    void GroupDirsItemClick(QListWidgetItem *item);
    // The same for many paths at once, in time linear in their number.
    void AddAllToGroup(const QStringList &paths);
    void button_selectClick();
    void button_deselectClick();
    void button_newClick();
    void button_loadClick();
    void button_saveClick();
    void button_importClick();
    void button_exportClick();
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // widest: the widest file name, measured with the listing off the window's thread.
    void ShowListing(const QString &folder, const QStringList &dirs, const QStringList &files, int widest);
    void FormShow();
    void FormHide();
    // Asks before an existing file is replaced; true when it may be written.
    bool MayReplace(const QString &fileName);
    void ErrorDialog(const QString &text);
    void GroupChanged();
    // Runs an import on a worker thread while this window stays responsive, with a
    // progress window whose Cancel stops it.
    tImportReport RunImport(const QString &fileName, const tImportOptions &options);

    // Shows the group's entries; the rows from `measureFrom` on are new and may be wider.
    void ShowGroup(const QStringList &entries, qsizetype measureFrom = 0);

    // A new state of the group: its entries and the width every row is drawn with.
    struct tGroupChange
    {
        QStringList Entries;
        int Width = 0;
    };
    // Makes a change of the group that handles `rows` rows. A large one is made on a worker
    // while the window keeps running and is shown when it is ready; every step that reads
    // or changes the group waits for it first.
    void ChangeGroup(std::function<tGroupChange()> make, qsizetype rows);
    // Shows the change being made, once it is ready.
    void SettleGroup();
    // Adds the paths `chosen` gives (made off the window's thread for a large choice).
    void AddChosen(std::function<QStringList()> chosen, qsizetype rows);

    QStringListModel *FFiles = nullptr;
    tUniformWidthDelegate *FFilesDelegate = nullptr;
    // The group as a plain list of texts of one row height: a group of a million entries
    // shows at once.
    QStringListModel *FGroup = nullptr;
    tUniformWidthDelegate *FGroupDelegate = nullptr;
    // The number of the latest listing; a listing that finds it changed is stale.
    std::shared_ptr<std::atomic<int>> FListingNumber = std::make_shared<std::atomic<int>>(0);
    std::shared_future<tGroupChange> FGroupChange; // valid while one is being made
    int FGroupChangeNumber = 0;
};

extern TGroupDialog *GroupDialog;

// The texts of passed-over charts, lines or entries, one per line (at most `limit`, then
// a count of the rest).
QString ProblemLines(const QList<tTransferProblem> &problems, int limit = 20);
// The message after an import and after an export.
QString ImportMessage(const tImportReport &report);
QString ExportMessage(const QString &fileName, const tExportReport &report);
