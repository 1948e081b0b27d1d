#pragma once
// A card that holds a window's saves while the test says so (as a card that stopped answering
// holds them), as they start or once the save won the race to its rename, then lets them go
// the program's way (the write given, WriteConfigFile by default): landing, or, for a save it
// held in its rename, with the rename failing, as the card lost the new file meanwhile. The card's check, asking the card again,
// is held with them. When it goes it lets them answer and waits until they have.

#include "card/CardFileCall.h"
#include "card/ConfigFileWriter.h"
#include "platform/AbandonableWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The new files written beside path (ReplacingFileWriter's ".<name>.XXXXXX") gone, as from a
// card that lost them before their rename.
inline void DropNewFiles(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList({"." + target.fileName() + ".*"}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

class HeldWrites {
public:
    enum class HeldAt { Start, Rename };
    enum class Then { Lands, RenameFails };

    explicit HeldWrites(HeldAt at = HeldAt::Start, Then then = Then::Lands,
                        CardFileCall::ReplaceWrite write = WriteConfigFile)
        : m_at(at), m_then(then), m_write(std::move(write))
    {
    }
    ~HeldWrites()
    {
        Release();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_under == 0; });
    }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

    CardFileCall::ReplaceWrite Write()
    {
        return [this](const QString& path, const QByteArray& bytes, const auto& syncFolder, const auto& mayReplace) {
            std::unique_lock lock(m_mutex);
            ++m_calls;
            ++m_under;
            if (m_at == HeldAt::Start)
                HoldHere(lock);
            lock.unlock();
            const ConfigWriteResult result = m_write(path, bytes, syncFolder, [this, path, mayReplace] {
                const bool replacing = mayReplace();
                std::unique_lock lock(m_mutex);
                const bool held = m_at == HeldAt::Rename && m_holding;
                HoldHere(lock);
                if (held && m_then == Then::RenameFails)
                    DropNewFiles(path);
                return replacing;
            });
            lock.lock();
            --m_under;
            m_changed.notify_all();
            return result;
        };
    }
    // A save of bytes to path that this card (HeldAt::Rename) holds in its rename (StillHeld), as
    // a window's would be: until the card lets it go, it keeps back every later save to its
    // card. Asked again with more time on a machine too busy to reach the rename within the
    // limit; the card's check looks at the folder itself, so that a try given up leaves the card
    // answering.
    CardFileCall::Replaced HoldASave(const QString& path, const QByteArray& bytes)
    {
        using namespace std::chrono_literals;
        CardFileCall::Replaced save;
        for (const std::chrono::milliseconds within : {50ms, 400ms, 3000ms, 20000ms}) {
            save = CardFileCall::Replace(path, bytes, within, std::nullopt, Write());
            if (save.outcome == CardFileCall::SaveOutcome::StillHeld)
                break;
        }
        return save;
    }
    CAbandonableWorker::Call Look()
    {
        return [this] {
            std::unique_lock lock(m_mutex);
            ++m_under;
            HoldHere(lock);
            --m_under;
            m_changed.notify_all();
        };
    }
    void Release()
    {
        const std::lock_guard lock(m_mutex);
        m_holding = false;
        m_changed.notify_all();
    }
    int Calls()
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Every write, and the card's check, has come back from the card.
    bool Returned()
    {
        const std::lock_guard lock(m_mutex);
        return m_under == 0;
    }

private:
    void HoldHere(std::unique_lock<std::mutex>& lock)
    {
        m_changed.wait(lock, [this] { return !m_holding; });
    }

    const HeldAt m_at;
    const Then m_then;
    const CardFileCall::ReplaceWrite m_write;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = true;
    int m_calls = 0;
    int m_under = 0; // writes and checks not returned yet
};
