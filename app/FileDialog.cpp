#include "app/FileDialog.h"

#include "app/CardNoticeLine.h"
#include "app/FolderAnswers.h"
#include "app/FolderEditGuard.h"
#include "app/FolderNavigationGuard.h"
#include "app/MountPoints.h"
#include "app/QtDialogRoutes.h"
#include "app/QtSettingsFolder.h"
#include "app/TypedPathGuard.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPointer>
#include <QSet>

#include <optional>

namespace {

// Where each dialog starts, what it says of the card, and how long asking its folders took, to
// see from outside what a dialog made of a slow or held card: off unless asked for
// (QT_LOGGING_RULES="tavo.filedialog.debug=true").
Q_LOGGING_CATEGORY(lcFileDialog, "tavo.filedialog", QtInfoMsg)

const char* NoticeName(CardNotice notice)
{
    switch (notice) {
    case CardNotice::None: return "none";
    case CardNotice::NotAnswering: return "not answering";
    case CardNotice::FinishingSave: return "finishing a save";
    }
    return "?";
}

// A dialog that went. Qt's model, as it is destroyed, waits for its listing thread, which may
// be waiting for a card that stopped answering, whatever folder the dialog showed last: the
// user may have typed or browsed past it, and a listing looks at every entry of a folder, a
// card's mount point among them. So a dialog is never destroyed as it goes: it is kept, hidden
// and without an owner, until what its model touched answers (asked with the next dialog's
// folders), and it is never destroyed otherwise, not even when the program ends.
struct ParkedDialog {
    std::unique_ptr<QFileDialog> dialog;
    QStringList listed;  // each folder its model listed
    QStringList touched; // the folder it showed, the mount points its model knew or listed
    QPointer<QWidget> owner; // the one it had
};

std::vector<ParkedDialog>& ParkedDialogs()
{
    static auto* parked = new std::vector<ParkedDialog>; // never destroyed: see above
    return *parked;
}

// A parked dialog may still be the application's active window, which a caller may take as the
// new dialog's owner; it may go with the new dialog's check, so the owner it had stands in.
QWidget* OwnerThatStays(QWidget* owner)
{
    for (bool replaced = true; replaced && owner;) {
        replaced = false;
        for (const ParkedDialog& parked : ParkedDialogs())
            if (owner == parked.dialog.get() || parked.dialog->isAncestorOf(owner)) {
                owner = parked.owner;
                replaced = true;
                break;
            }
    }
    return owner;
}

// What a dialog's listing thread may still be at: each folder its model listed (in ParkedDialog's
// listed), and each mount point its model knows or whose folder it listed (touched). Only the
// model's memory is looked at.
void NoteTouchedFolders(const QFileDialog& dialog, ParkedDialog& parked)
{
    const auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return;
    QSet<QString> known;
    QSet<QString> listed;
    std::vector<QModelIndex> pending {QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            const QString path = model->filePath(child);
            known.insert(path);
            if (!model->canFetchMore(child)) // a folder whose listing was asked for
                listed.insert(path);
            if (model->rowCount(child) > 0)
                pending.push_back(child);
        }
    }
    parked.listed = QStringList(listed.begin(), listed.end());
    for (const QString& point : MountPoints())
        if (known.contains(point) || listed.contains(QFileInfo(point).path()))
            parked.touched << point;
}

// The links in each folder that may lead to a card (a listing thread looks up where each entry
// leads: a link in home to a card that stopped holds it, though home answers), the folders
// listed all at once first; empty for a folder that did not tell them. A folder on a card is
// not listed for them (the cards' file systems hold none): its own question tells whether it
// answers.
class CCardLinks {
public:
    explicit CCardLinks(const QStringList& folders)
    {
        QStringList local;
        for (const QString& folder : folders)
            if (!MayWaitOnACard(QDir::cleanPath(folder)))
                local << folder;
        const std::vector<std::optional<QStringList>> found = LinksIn(local, kFileDialogCheckLimit);
        for (qsizetype i = 0; i < local.size(); ++i) {
            std::optional<QStringList> onCards;
            if (found[std::size_t(i)]) {
                onCards.emplace();
                for (const QString& link : *found[std::size_t(i)])
                    if (MayWaitOnACard(link))
                        *onCards << link;
            }
            m_links.insert(local[i], onCards);
        }
    }
    // Those of a folder given: none for one on a card, empty when it did not tell them.
    std::optional<QStringList> Of(const QString& folder) const { return m_links.value(folder, QStringList()); }

private:
    QHash<QString, std::optional<QStringList>> m_links;
};

// What each parked dialog's listing thread may still wait on, asked as Answers: what it touched,
// each folder it listed and the links in them that may lead to a card. Nothing for a dialog
// whose folders did not tell their links: it stays.
std::vector<std::optional<QStringList>> ParkedDialogsQuestions(const CCardLinks& links)
{
    std::vector<std::optional<QStringList>> questions;
    for (const ParkedDialog& parked : ParkedDialogs()) {
        std::optional<QStringList> paths = parked.touched + parked.listed;
        for (const QString& folder : parked.listed) {
            const std::optional<QStringList> in = links.Of(folder);
            if (!in)
                paths.reset();
            else if (paths)
                *paths << *in;
        }
        questions.push_back(paths);
    }
    return questions;
}

// Tells a file's kind and icon by its name alone. Qt's own provider opens and reads, on the UI
// thread, each listed file whose name does not tell its kind: a card whose reads stopped would
// hold the window.
class CNameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info.isDir() ? Folder : File);
        return QIcon::fromTheme(KindByName(info).iconName(), QFileIconProvider::icon(File));
    }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType kind = KindByName(info);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }

private:
    static QMimeType KindByName(const QFileInfo& info)
    {
        const QMimeDatabase kinds;
        const QList<QMimeType> named = kinds.mimeTypesForFileName(info.fileName());
        return named.isEmpty() ? kinds.mimeTypeForName(QStringLiteral("application/octet-stream")) : named.constFirst();
    }
};

CNameOnlyIconProvider& NameOnlyIcons()
{
    static auto* icons = new CNameOnlyIconProvider; // parked dialogs use it to the end
    return *icons;
}

// Local folders of the sidebar are asked; the computer ("file:") and other places are kept.
bool IsSidebarFolder(const QUrl& url)
{
    return url.isLocalFile() && !url.toLocalFile().isEmpty();
}

// The start folder, and Qt's saved folders cleared of those that did not answer.
struct CheckedFolders {
    QString start;
    // What the dialog says: a start folder before it did not answer in time, or a link in it
    // leads to a card that does not answer (its listing waits there, showing nothing meanwhile).
    CardNotice notice = CardNotice::None;
    QtFileDialogFolders kept;
};

// One batch for all: the start folders (which will be listed; and whether they answer at all,
// which tells a folder gone from one on a card that stopped), what parked dialogs touched, the
// history, the sidebar. The start folders are asked first on their cards: a slow card's answers
// are theirs before the rest of its folders share them. Parked dialogs whose folders answer are
// let go.
CheckedFolders CheckFolders(const QStringList& startFolders, const QtFileDialogFolders& saved)
{
    std::vector<FolderQuestion> questions;
    for (const QString& folder : startFolders)
        questions.push_back({folder, FolderQuestion::Ask::ListedFolder});
    for (const QString& folder : startFolders)
        questions.push_back({folder, FolderQuestion::Ask::Answers});
    const std::size_t startQuestions = questions.size();
    // The folders the dialog may show and list: a start folder, else home.
    const QStringList mayShow = startFolders + QStringList {QDir::homePath()};
    QStringList listed = mayShow;
    for (const ParkedDialog& parked : ParkedDialogs())
        listed << parked.listed;
    const CCardLinks links(listed);
    const std::vector<std::optional<QStringList>> parkedPaths = ParkedDialogsQuestions(links);
    for (const std::optional<QStringList>& paths : parkedPaths)
        for (const QString& path : paths.value_or(QStringList()))
            questions.push_back({path, FolderQuestion::Ask::Answers});
    for (const QString& folder : saved.history)
        questions.push_back({folder, FolderQuestion::Ask::Folder});
    for (const QUrl& url : saved.sidebar)
        if (IsSidebarFolder(url))
            questions.push_back({url.toLocalFile(), FolderQuestion::Ask::Folder});
    std::vector<std::size_t> linksFrom; // where the links of each folder of mayShow are asked
    for (const QString& folder : mayShow) {
        linksFrom.push_back(questions.size());
        for (const QString& link : links.Of(folder).value_or(QStringList()))
            questions.push_back({link, FolderQuestion::Ask::Answers});
    }
    linksFrom.push_back(questions.size());
    const std::vector<bool> answered = FoldersThatAnswerFirstOnTheirCards(questions, startQuestions, kFileDialogCheckLimit);

    CheckedFolders checked;
    QStringList unanswered;
    const std::size_t starts = startFolders.size();
    std::size_t shown = starts; // home, unless a start folder answers
    for (std::size_t i = 0; i < starts && shown == starts; ++i) {
        if (answered[i])
            shown = i;
        else if (!answered[starts + i])
            unanswered << startFolders[qsizetype(i)];
    }
    checked.start = QDir::cleanPath(mayShow[qsizetype(shown)]);
    for (std::size_t i = linksFrom[shown]; i < linksFrom[shown + 1]; ++i)
        if (!answered[i])
            unanswered << questions[i].path;
    checked.notice = NoticeFor(unanswered);
    std::size_t next = 2 * starts;
    std::size_t parkedAt = 0;
    std::erase_if(ParkedDialogs(), [&](const ParkedDialog&) {
        const std::optional<QStringList>& paths = parkedPaths[parkedAt++];
        bool all = paths.has_value();
        for (qsizetype i = 0; paths && i < paths->size(); ++i)
            all = answered[next++] && all;
        return all; // its model no longer waits: destroyed now
    });
    for (const QString& folder : saved.history)
        if (answered[next++])
            checked.kept.history << folder;
    for (const QUrl& url : saved.sidebar)
        if (!IsSidebarFolder(url) || answered[next++])
            checked.kept.sidebar << url;
    // The first dialog of a run shows (and lists) Qt's last folder before its own: that is
    // made the start folder, already asked.
    if (!saved.lastVisited.isEmpty())
        checked.kept.lastVisited = checked.start;
    return checked;
}

// Qt's dialog keeps the last folder any dialog showed for the process, and the next dialog
// shows and lists it before its own; the only way to clear it is to point a dialog at a folder,
// and a dialog pointed at any local folder lists it. So it is pointed at a place that is no
// local folder, which lists nothing: Qt's dialog warns of it (and again as the next dialog reads
// it), a warning that says nothing wrong and is kept from the log while this is done.
const char kNoLocalFolderWarning[] = "Non-native QFileDialog supports only local files";
QtMessageHandler g_nextHandler = nullptr;

void SkipNoLocalFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String(kNoLocalFolderWarning))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
    else
        qt_message_output(type, context, message); // Qt's own output
}

// While it lives, that warning is skipped.
class CNoLocalFolderQuiet {
public:
    CNoLocalFolderQuiet() { g_nextHandler = qInstallMessageHandler(&SkipNoLocalFolderWarning); }
    ~CNoLocalFolderQuiet() { qInstallMessageHandler(g_nextHandler); }
    CNoLocalFolderQuiet(const CNoLocalFolderQuiet&) = delete;
    CNoLocalFolderQuiet& operator=(const CNoLocalFolderQuiet&) = delete;
};

const QUrl kNoFolder(QStringLiteral("about:blank"));

} // namespace

CFileDialog::CFileDialog(QWidget* owner, const QStringList& startFolders, const QString& nameFilter)
{
    owner = OwnerThatStays(owner);
    const QtFileDialogFolders saved = ReadQtFileDialogFolders();
    const std::size_t parked = ParkedDialogs().size();
    QElapsedTimer asking;
    asking.start();
    const CheckedFolders checked = CheckFolders(startFolders, saved);
    qCDebug(lcFileDialog).noquote() << "starts in" << checked.start << "| asked" << startFolders.join(QLatin1Char(','))
                                    << "| notice:" << NoticeName(checked.notice) << "| folders asked in"
                                    << asking.elapsed() << "ms";
    // A parked dialog let go has just saved its own state over the one checked.
    if (!(checked.kept == saved) || ParkedDialogs().size() != parked)
        WriteQtFileDialogFolders(checked.kept);
    m_startFolder = checked.start;
    {
        const CNoLocalFolderQuiet quiet; // it reads the last folder cleared by the one before
        m_dialog = std::make_unique<QFileDialog>(owner, QString(), m_startFolder, nameFilter);
    }
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setIconProvider(&NameOnlyIcons());
    new CTypedPathGuard(m_dialog.get());
    new CFolderNavigationGuard(m_dialog.get());
    new CFolderEditGuard(m_dialog.get());
    // A user who takes the home folder for the card's would save there: the dialog says why.
    if (checked.notice != CardNotice::None)
        ShowCardNotice(*m_dialog, checked.notice);
}

CFileDialog::~CFileDialog()
{
    // What Qt keeps of the dialog, saved here: a parked dialog saves nothing itself.
    const QString shown = m_dialog->directory().absolutePath();
    const QtFileDialogFolders state {m_dialog->history(), m_dialog->sidebarUrls(), shown};
    ParkedDialog parked {nullptr, {}, {shown}, m_dialog->parentWidget()};
    NoteTouchedFolders(*m_dialog, parked);
    // The process's last folder is cleared (see kNoFolder): the next dialog takes its own, and
    // this one lists nothing more.
    {
        const CNoLocalFolderQuiet quiet;
        m_dialog->setDirectoryUrl(kNoFolder);
    }
    m_dialog->hide(); // its completion list goes with it (CTypedPathGuard)
    m_dialog->setParent(nullptr);
    parked.dialog = std::move(m_dialog);
    ParkedDialogs().push_back(std::move(parked));
    WriteQtFileDialogFolders(state);
}

QString CFileDialog::Run()
{
    if (m_dialog->exec() != QDialog::Accepted || m_dialog->selectedFiles().isEmpty())
        return QString();
    return m_dialog->selectedFiles().constFirst();
}
