#pragma once
// Takes the files with one extension ("avi" or "mp4"), compared without regard to case.
// Folders have no extension and are never taken (so a scan descends into every one of them).

#include "player/FileFilter.h"

#include <QString>

class CExtensionFilter : public CFileFilter {
public:
    // The extension without its dot.
    explicit CExtensionFilter(const QString& extension) : m_extension(extension) {}
    bool Matches(const CFileEntry* entry) const override;

private:
    QString m_extension;
};
