#include "app/FileDialog.h"

#include "app/FolderAnswers.h"
#include "app/QtSettingsFolder.h"

#include <QDir>

#include <algorithm>

namespace {

// A dialog that went while a folder it listed did not answer: Qt's model, as it is destroyed,
// waits for its listing thread, which waits for the card. So it is kept, hidden and without
// an owner, until its folders answer again (they are asked with the next dialog's), and it is
// never destroyed otherwise, not even when the program ends.
struct ParkedDialog {
    std::unique_ptr<QFileDialog> dialog;
    QStringList listed;
};

std::vector<ParkedDialog>& ParkedDialogs()
{
    static auto* parked = new std::vector<ParkedDialog>; // never destroyed: see above
    return *parked;
}

// Local folders of the sidebar are asked; the computer ("file:") and other places are kept.
bool IsSidebarFolder(const QUrl& url)
{
    return url.isLocalFile() && !url.toLocalFile().isEmpty();
}

bool AllAnswer(const QStringList& folders)
{
    std::vector<FolderQuestion> questions;
    for (const QString& folder : folders)
        questions.push_back({folder, FolderQuestion::Ask::ListedFolder});
    const std::vector<bool> answered = FoldersThatAnswer(questions, kFileDialogCheckLimit);
    return std::all_of(answered.begin(), answered.end(), [](bool yes) { return yes; });
}

// The start folder, and Qt's saved folders cleared of those that did not answer.
struct CheckedFolders {
    QString start;
    QtFileDialogFolders kept;
};

// One batch for all: the start folders and the folders of parked dialogs (which were or will
// be listed), the history, the sidebar. Parked dialogs whose folders answer are let go.
CheckedFolders CheckFolders(const QStringList& startFolders, const QtFileDialogFolders& saved)
{
    std::vector<FolderQuestion> questions;
    for (const QString& folder : startFolders)
        questions.push_back({folder, FolderQuestion::Ask::ListedFolder});
    for (const ParkedDialog& parked : ParkedDialogs())
        for (const QString& folder : parked.listed)
            questions.push_back({folder, FolderQuestion::Ask::ListedFolder});
    for (const QString& folder : saved.history)
        questions.push_back({folder, FolderQuestion::Ask::Folder});
    for (const QUrl& url : saved.sidebar)
        if (IsSidebarFolder(url))
            questions.push_back({url.toLocalFile(), FolderQuestion::Ask::Folder});
    const std::vector<bool> answered = FoldersThatAnswer(questions, kFileDialogCheckLimit);

    CheckedFolders checked;
    std::size_t next = 0;
    for (const QString& folder : startFolders)
        if (answered[next++] && checked.start.isEmpty())
            checked.start = QDir::cleanPath(folder);
    if (checked.start.isEmpty())
        checked.start = QDir::homePath();
    std::erase_if(ParkedDialogs(), [&](const ParkedDialog& parked) {
        bool all = true;
        for (qsizetype i = 0; i < parked.listed.size(); ++i)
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

} // namespace

CFileDialog::CFileDialog(QWidget* owner, const QStringList& startFolders, const QString& nameFilter)
{
    const QtFileDialogFolders saved = ReadQtFileDialogFolders();
    const std::size_t parked = ParkedDialogs().size();
    const CheckedFolders checked = CheckFolders(startFolders, saved);
    // A parked dialog let go has just saved its own state over the one checked.
    if (!(checked.kept == saved) || ParkedDialogs().size() != parked)
        WriteQtFileDialogFolders(checked.kept);
    m_startFolder = checked.start;
    m_listed = std::make_shared<QStringList>(QStringList {m_startFolder});
    m_dialog = std::make_unique<QFileDialog>(owner, QString(), m_startFolder, nameFilter);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    QObject::connect(m_dialog.get(), &QFileDialog::directoryEntered, m_dialog.get(),
        [listed = m_listed](const QString& folder) {
            if (!listed->contains(folder))
                listed->append(folder);
        });
}

CFileDialog::~CFileDialog()
{
    // What Qt keeps of the dialog, saved here: a parked dialog saves nothing itself.
    const QtFileDialogFolders state {m_dialog->history(), m_dialog->sidebarUrls(), m_dialog->directory().absolutePath()};
    // Qt also keeps the dialog's folder for the process, and the next dialog, whatever its own
    // folder, first shows and lists that one: it is cleared (the next takes its own).
    m_dialog->setDirectory(QString());
    if (AllAnswer(*m_listed)) {
        m_dialog.reset();
    } else {
        m_dialog->setParent(nullptr);
        ParkedDialogs().push_back({std::move(m_dialog), *m_listed});
    }
    WriteQtFileDialogFolders(state);
}

QString CFileDialog::Run()
{
    if (m_dialog->exec() != QDialog::Accepted || m_dialog->selectedFiles().isEmpty())
        return QString();
    return m_dialog->selectedFiles().constFirst();
}
