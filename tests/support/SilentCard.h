#pragma once
// A card that has stopped answering, for the tests of what the program does then: the card
// (CCardState) held a call CardTimeLimits::kHeldBySilentCard and the call was let go, as a
// reader gives up on a read the card keeps, so every later call on it fails at once while the
// card's check, which asks the card the held question again, is held as well.
//
// Either a folder comes to stand for a card that falls silent through a call of this object's
// own (the card answers again on Answer, or when the object goes), or the card of a file whose
// reads a test's holder keeps back already falls silent through a read of that file (the card
// answers again once the holder lets its reads answer).

#include "platform/AbandonableWorker.h"
#include "platform/CardFile.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"
#include "tests/support/HeldCall.h"

#include <QFile>
#include <QString>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class SilentCard {
public:
    // folder stands for a card of its own (CCardState::AddCardFolder) while this lives, and
    // that card is silent from now on.
    explicit SilentCard(const QString& folder) : m_card(QFile::encodeName(folder).toStdString())
    {
        CCardState::AddCardFolder(m_card);
        CAbandonableWorker worker;
        const auto held = [gate = m_gate] { gate->Wait(); };
        HoldTheLimitThenLetGo([&] { worker.Run(held, {m_card, held}); }, [&] { worker.Abandon(); },
                              [gate = m_gate] { return gate->waiting.load(); });
        if (!Silent())
            ADD_FAILURE() << "the card did not fall silent";
    }
    ~SilentCard()
    {
        Answer();
        CCardState::RemoveCardFolder(m_card);
    }
    SilentCard(const SilentCard&) = delete;
    SilentCard& operator=(const SilentCard&) = delete;

    bool Silent() const { return !CCardState::Answers(m_card); }
    // The card answers: its held call and its check come back; true once it counts as
    // answering again.
    bool Answer()
    {
        m_gate->Open();
        return Eventually([this] { return !Silent(); });
    }

    // Makes the card of path silent through a read of path, as a player does that gives up on
    // a read the card held for long. holder keeps path's reads back already and counts those it
    // holds (HeldHere): FaultyCardReads, say. The card's check reads path again, so the card
    // answers again once holder lets its reads answer. False when the card did not fall silent.
    template <class Holder>
    static bool ThroughReadHeldBy(const QString& path, const Holder& holder)
    {
        const std::string file = QFile::encodeName(path).toStdString();
        CCardFile reader;
        std::uint64_t size = 0;
        if (!reader.Open(file, &size))
            return false;
        const bool held = HoldTheLimitThenLetGo(
            [&reader] {
                unsigned char byte = 0;
                reader.Read(0, &byte, 1);
            },
            [&reader] { reader.Abandon(); }, [&holder] { return holder.HeldHere(); });
        return held && !CCardState::Answers(CCardState::CardOf(file));
    }

private:
    // Runs call on a thread of its own, where the card holds it (heldNow, the count of the calls
    // held, grows), and lets it go (letGo) once it has been held the silent-card limit: false
    // when it was never seen held. The card counts as silent by the age of the call let go,
    // while HeldFor tells that of the oldest call it holds (a copy's or a player's read held
    // before this one, say): so the limit is counted from when this call was seen held, which
    // it was since its start. The event loop runs meanwhile, as the program's does.
    static bool HoldTheLimitThenLetGo(const std::function<void()>& call, const std::function<void()>& letGo,
                                      const std::function<int()>& heldNow)
    {
        using namespace std::chrono_literals;
        const int heldBefore = heldNow();
        std::thread caller(call);
        const bool seen = QTest::qWaitFor([&] { return heldNow() > heldBefore; }, 10000);
        const auto seenHeld = std::chrono::steady_clock::now();
        const bool held = seen && QTest::qWaitFor([&] {
            return std::chrono::steady_clock::now() - seenHeld >= CardTimeLimits::kHeldBySilentCard;
        }, int((CardTimeLimits::kHeldBySilentCard + 10s).count()));
        letGo();
        caller.join();
        return held;
    }

    const std::string m_card;
    std::shared_ptr<HeldCall> m_gate = std::make_shared<HeldCall>();
};
