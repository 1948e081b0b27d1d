#pragma once
// Which folders answer in time. A card that stops answering holds every call on its folders
// for as long as it likes, and a call made on the UI thread holds the window with it; so a
// folder the UI thread is about to look at is asked here first. Each folder is asked on an
// abandonable worker of its own, all at the same time and within one limit, so several silent
// folders cost no more than one.

#include <sys/stat.h>

#include <QString>

#include <chrono>
#include <vector>

struct FolderQuestion {
    QString path;
    // Also list it (its first entries): for a folder that will be listed, which a card that
    // keeps the names it has told (cached) may still refuse.
    bool list = false;
};

// For each question, true when the folder, and each folder above it, answered within the
// limit and it is a folder; false when it is gone, is no folder, or did not answer.
std::vector<bool> FoldersThatAnswer(const std::vector<FolderQuestion>& questions, std::chrono::milliseconds within);

// The call that asks the file system for a path's attributes: ::stat unless a test puts in
// one that keeps its answer back (null restores ::stat). Any thread.
using FolderStatCall = int (*)(const char* path, struct stat* attributes);
void SetFolderStatCall(FolderStatCall call);
