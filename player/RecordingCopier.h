#pragma once
// Copies recordings into a folder the user chose, with a progress dialog that can be
// cancelled. Each file is written under a temporary name and renamed only when complete,
// so a cancelled or failed copy never leaves half a file (and an existing file it was to
// replace stays as it was). Files that already exist are replaced only after one question;
// every file that could not be copied is reported in one message at the end.
//
// Copies land directly in the destination; when several selected recordings share a name
// (the same moment recorded into different folders), those keep their folder below the
// listed folder so that each arrives, none replacing another.
//
// A copy whose target is one of the selected recordings themselves (the file itself, or
// another selected one when the destination lies inside the listed folder) is refused before
// anything is written, and reported with the failures: no recording is ever replaced before
// it has been copied.

#include <QString>
#include <QStringList>

#include <vector>

class CFolderBrowser;
class QProgressDialog;
class QWidget;

class CRecordingCopier {
public:
    // Why a recording was not copied. The kind decides; the reason is only what is shown.
    enum class FailureKind {
        OntoItself,          // the target is the recording itself
        OntoAnotherSelected, // the target is another of the recordings being copied
        FolderNotCreated,    // the target's folder could not be made
        ReadOrWrite,         // reading the recording or writing its copy failed
    };
    struct Failure {
        QString source;
        FailureKind kind;
        QString reason;
    };
    struct Result {
        int copied = 0;
        bool cancelled = false;
        std::vector<Failure> failures;
    };

    // owner: the window the dialogs belong to; listedFolder: the folder the list was
    // scanned from (for same-named recordings, see above).
    CRecordingCopier(QWidget* owner, const QString& listedFolder) : m_owner(owner), m_listedFolder(listedFolder) {}

    // Where each source goes inside destination, in the order of sources.
    QStringList DestinationPaths(const QStringList& sources, const QString& destination) const;

    // Copies sources into destination. Nothing happens without sources or a destination.
    Result Copy(const QStringList& sources, const QString& destination);
    // The Copy command: asks for the destination with browser (not at all without sources),
    // then copies; a cancelled dialog copies nothing.
    Result CopyToChosenFolder(const QStringList& sources, CFolderBrowser& browser);

private:
    bool CopyFile(const QString& source, const QString& target, qint64* done, qint64 total, QProgressDialog& progress,
                  Failure* failure);

    QWidget* m_owner;
    QString m_listedFolder;
};
