#pragma once
// The window tests that run over a sample card, once per recorder family: the card (three
// pairs of 4 s per family; the newer family's last pair is an event, "evnt_") is made once
// per test suite; without the sample-card maker the tests skip.

#include "../app/settings_fixture.h"
#include "tests/support/SampleCardTool.h"

#include "platform/RecorderTypes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct SampleCardFamily {
    const char* name;
    RecorderModel model;
};

inline void PrintTo(const SampleCardFamily& family, std::ostream* out)
{
    *out << family.name;
}

inline std::string FamilyName(const ::testing::TestParamInfo<SampleCardFamily>& info)
{
    return info.param.name;
}

// INSTANTIATE_TEST_SUITE_P(Families, Suite, kBothFamilies, FamilyName)
inline const auto kBothFamilies = ::testing::Values(SampleCardFamily {"older", ModelK240}, SampleCardFamily {"newer", ModelK260});

class SampleCardTest : public TempConfigHome, public ::testing::WithParamInterface<SampleCardFamily> {
protected:
    static void SetUpTestSuite()
    {
        if (kSampleCardToolBuilt) {
            s_card = new QTemporaryDir;
            s_made = MakeSampleCard(s_card->path(), {"--small", "--seconds", "4", "--count", "3", "--start", "2025-03-01T08:15:00"});
        }
    }
    static void TearDownTestSuite()
    {
        delete s_card;
        s_card = nullptr;
    }
    // A subclass's SetUp goes on only when this one neither skipped nor failed.
    void SetUp() override
    {
        TempConfigHome::SetUp();
        if (!s_card)
            GTEST_SKIP() << "the sample-card maker is not built with these tests";
        ASSERT_TRUE(s_made);
    }
    bool CardReady() const { return !IsSkipped() && !HasFatalFailure(); }
    static QString CardFolder(const QString& name) { return s_card->filePath(name); }

    static inline QTemporaryDir* s_card = nullptr;
    static inline bool s_made = false;
};
