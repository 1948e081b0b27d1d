// Every model's dialog opened on random and damaged config.bin files, every page of it shown:
// no crash, and Save either writes a complete image with a valid checksum or says why it did
// not.

#include "SettingsTestCard.h"

#include "card/ConfigModelCode.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTabBar>
#include <QTest>

TEST(DamagedConfig, EveryModelOpensAndSavesOrReports)
{
    QRandomGenerator random(11);
    for (int model : { 0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }) {
        SCOPED_TRACE(model);
        const QByteArray good = SettingsTestCard::DefaultBytes(model);
        for (int round = 0; round < 18; ++round) {
            QByteArray bytes = good;
            if (round % 2 == 0) {
                // Random bytes with the right size and model code.
                for (char& byte : bytes)
                    byte = static_cast<char>(random.bounded(256));
                bytes.replace(4, 4, good.mid(4, 4));
            } else {
                // The good file with a few bytes flipped.
                for (int flip = 0; flip < 8; ++flip)
                    bytes[random.bounded(bytes.size())] = static_cast<char>(random.bounded(256));
            }
            SettingsTestCard card;
            card.Write(bytes);
            MessageBoxRecorder boxes;
            auto dialog = OpenSettingsDialog(model, round % 3 - 1, card.Drives());
            ASSERT_NE(dialog->Tabs(), nullptr);
            for (int tab = 0; tab < dialog->Tabs()->count(); ++tab) {
                dialog->Tabs()->setCurrentIndex(tab);
                QCoreApplication::sendPostedEvents();
            }
            const std::size_t boxesBeforeSave = boxes.Shown().size();
            QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
            if (dialog->Saved()) {
                const QByteArray saved = card.Read();
                ASSERT_EQ(saved.size(), good.size());
                EXPECT_EQ(saved, dialog->Store().CurrentImage().Bytes());
                EXPECT_EQ(dialog->Store().CurrentImage().Checksum(), dialog->Store().CurrentImage().ExpectedChecksum());
            } else {
                EXPECT_GT(boxes.Shown().size(), boxesBeforeSave);
                EXPECT_EQ(card.Read(), bytes);
            }
        }
    }
}
