#pragma once
// A folder that stands for a card of its own while it lives (CCardState); when it goes, it waits
// for the card's check to end (the test lets the held calls answer first).

#include "platform/CardState.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

class StandInCard {
public:
    explicit StandInCard(const QString& folder) : m_folder(QFile::encodeName(folder).toStdString())
    {
        QDir().mkpath(folder);
        CCardState::AddCardFolder(m_folder);
    }
    ~StandInCard()
    {
        if (!QTest::qWaitFor([] { return CCardState::ChecksRunning() == 0; }, 10000))
            ADD_FAILURE() << "the card's check did not end";
        CCardState::RemoveCardFolder(m_folder);
    }
    StandInCard(const StandInCard&) = delete;
    StandInCard& operator=(const StandInCard&) = delete;

private:
    std::string m_folder;
};
