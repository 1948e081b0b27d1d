#pragma once
// Asks the user for a folder, starting in the folder last chosen for the same purpose. The
// last choice is kept in tavo.ini under the browser's key, so it is preselected again after
// a restart. A browser never opens a second dialog while its first one is showing.

#include <QString>

class QWidget;

class CFolderBrowser {
public:
    // iniKey: "openfolder" for the Open command, "copyfolder" for the copy destination.
    explicit CFolderBrowser(const QString& iniKey) : m_iniKey(iniKey) {}

    // The chosen folder; empty when the user cancelled or a dialog is already showing.
    QString Browse(QWidget* owner);
    bool IsBrowsing() const { return m_browsing; }

    // The folder last chosen for this key (empty when none was).
    QString LastFolder() const;

private:
    QString m_iniKey;
    bool m_browsing = false;
};
