#pragma once
// A new folder standing for a card of its own while it lives (CCardState::AddCardFolder), so
// that a test's held calls make no real device silent.

#include "platform/CardState.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>

class FolderCard {
public:
    FolderCard() : m_path(QFile::encodeName(m_dir.path()).toStdString()) { CCardState::AddCardFolder(m_path); }
    ~FolderCard() { CCardState::RemoveCardFolder(m_path); }
    FolderCard(const FolderCard&) = delete;
    FolderCard& operator=(const FolderCard&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    QTemporaryDir m_dir;
    std::string m_path;
};
