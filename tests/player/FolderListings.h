#pragma once
// A card of the tests' own whose folder listings (the opens of CFileEntry's scan) a test sees and
// steers: while it lives, a folder stands for a card of its own (so that a listing held and let
// go makes only it silent), every listing is counted, and the listing of one folder can be kept
// back until the test lets it go, or every listing answered only after a while (a slow card).
// One at a time.

#include "platform/CardState.h"
#include "player/FileEntry.h"
#include "tests/support/HeldCall.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <dirent.h>

class FolderListings {
public:
    explicit FolderListings(const QString& card) : m_card(QFile::encodeName(card).toStdString())
    {
        CCardState::AddCardFolder(m_card);
        Rules& rules = TheRules();
        {
            const std::lock_guard lock(rules.mutex);
            rules.held.clear();
            rules.whenHeld = {};
            rules.delay = {};
            rules.gate = std::make_shared<HeldCall>();
        }
        rules.asked = 0;
        CFileEntry::SetOpenFolderCall(&Open);
    }
    // Lets a held listing answer and waits until it has.
    ~FolderListings()
    {
        const std::shared_ptr<HeldCall> gate = Gate();
        gate->Open();
        Eventually([&gate] { return gate->waiting.load() == 0; });
        CFileEntry::SetOpenFolderCall(nullptr);
        CCardState::RemoveCardFolder(m_card);
    }
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // The listing of folder is held until this goes; whenHeld runs on the listing's thread just
    // before the card holds it.
    void Hold(const QString& folder, std::function<void()> whenHeld = {})
    {
        const std::lock_guard lock(TheRules().mutex);
        TheRules().held = QFile::encodeName(folder).toStdString();
        TheRules().whenHeld = std::move(whenHeld);
    }
    // Every listing answers only after this long.
    void AnswerEachAfter(std::chrono::milliseconds delay)
    {
        const std::lock_guard lock(TheRules().mutex);
        TheRules().delay = delay;
    }
    // The listings the card was asked for, and those it holds now.
    int Asked() const { return TheRules().asked.load(); }
    int HeldNow() const { return Gate()->waiting.load(); }

private:
    struct Rules {
        std::mutex mutex;
        std::string held;
        std::function<void()> whenHeld;
        std::chrono::milliseconds delay {0};
        std::shared_ptr<HeldCall> gate;
        std::atomic<int> asked {0};
    };
    static Rules& TheRules()
    {
        static Rules rules;
        return rules;
    }
    static std::shared_ptr<HeldCall> Gate()
    {
        const std::lock_guard lock(TheRules().mutex);
        return TheRules().gate;
    }

    static DIR* Open(const char* path)
    {
        Rules& rules = TheRules();
        ++rules.asked;
        std::unique_lock lock(rules.mutex);
        const std::shared_ptr<HeldCall> gate = rules.gate;
        const std::function<void()> whenHeld = rules.held == path ? rules.whenHeld : nullptr;
        const bool held = rules.held == path;
        const std::chrono::milliseconds delay = rules.delay;
        lock.unlock();
        if (held) {
            if (whenHeld)
                whenHeld();
            gate->Wait();
        }
        std::this_thread::sleep_for(delay);
        return ::opendir(path);
    }

    const std::string m_card;
};
