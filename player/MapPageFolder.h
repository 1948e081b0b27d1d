#pragma once
// The folder the map pages are written into: private to this process (mode 0700, a fresh
// name under the user's runtime folder), removed with everything in it when the object goes.
// There is no fallback: when it cannot be made no page is written and the map stays blank.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class CMapPageFolder {
public:
    // Under parent, or the user's runtime folder when parent is empty.
    explicit CMapPageFolder(const QString& parent = QString());
    ~CMapPageFolder();
    CMapPageFolder(const CMapPageFolder&) = delete;
    CMapPageFolder& operator=(const CMapPageFolder&) = delete;

    bool IsValid() const { return m_folder && m_folder->isValid(); }
    // Empty when the folder could not be made.
    QString Path() const;

    // The process's folder, made on the first call and removed when the process exits.
    static CMapPageFolder& ForProcess();

private:
    std::unique_ptr<QTemporaryDir> m_folder; // null when there is no runtime folder
};
