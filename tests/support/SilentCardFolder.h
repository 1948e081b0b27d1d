#pragma once
// A folder that stands for a card (CCardState) which has stopped answering: a call it held
// longer than CardTimeLimits::kHeldBySilentCard was let go, so every later call on it fails at
// once while its check stays held. The card answers again once the object goes (or Answer).

#include "platform/AbandonableWorker.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"
#include "tests/support/HeldCall.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <memory>
#include <string>

class SilentCardFolder {
public:
    explicit SilentCardFolder(const QString& folder) : m_card(QFile::encodeName(folder).toStdString())
    {
        using namespace std::chrono_literals;
        CCardState::AddCardFolder(m_card);
        const auto held = [gate = m_gate] { gate->Wait(); };
        CAbandonableWorker::RunWithin(CardTimeLimits::kHeldBySilentCard + 100ms, held, {m_card, held});
    }
    ~SilentCardFolder()
    {
        Answer();
        CCardState::RemoveCardFolder(m_card);
    }
    SilentCardFolder(const SilentCardFolder&) = delete;
    SilentCardFolder& operator=(const SilentCardFolder&) = delete;

    bool Silent() const { return !CCardState::Answers(m_card); }
    // The card answers: its check comes back; true once it counts as answering again.
    bool Answer()
    {
        m_gate->Open();
        return Eventually([this] { return !Silent(); });
    }

private:
    const std::string m_card;
    std::shared_ptr<HeldCall> m_gate = std::make_shared<HeldCall>();
};
