// A copy that would destroy a recording is refused by what it would do, whatever the loaded
// catalog says: the tests run with no catalog at all, so every refusal text is empty.

#include "CopyTesting.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"
#include "player/RecordingCopier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

namespace {

using Kind = CRecordingCopier::FailureKind;

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::OntoItself: return "onto itself";
    case Kind::OntoAnotherSelected: return "onto another selected";
    case Kind::FolderNotCreated: return "folder not created";
    case Kind::ReadOrWrite: return "read or write";
    }
    return "?";
}

class CopyRefusalWithoutCatalog : public ::testing::Test {
protected:
    void SetUp() override { GetResourceManager()->Clear(); }
    void TearDown() override { GetResourceManager()->Clear(); }

    // Writes each file (relative to the card) with its own content; returns the absolute paths.
    QStringList Write(const QTemporaryDir& card, const std::map<QString, QByteArray>& files) const
    {
        QStringList paths;
        for (const auto& [relative, content] : files) {
            const QString path = card.filePath(relative);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
            paths << path;
        }
        return paths;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QWidget m_owner;
};

TEST_F(CopyRefusalWithoutCatalog, RefusesByWhatTheCopyWouldDo)
{
    ASSERT_TRUE(GetText(12011).isEmpty());
    ASSERT_TRUE(GetText(12020).isEmpty());
    const QByteArray name = "alwa_20200101_120000_F.avi";
    struct Case {
        const char* what;
        std::map<QString, QByteArray> card;    // relative path on the card -> content
        QString destination;                   // relative to the card
        QString blocker;                       // a plain file made first, relative to the card
        std::map<QString, Kind> refused;       // source (relative) -> why it is not copied
        std::map<QString, QByteArray> intact;  // files (relative) that must hold exactly this
    };
    const Case cases[] = {
        {"onto itself", {{name, "front"}}, ".", {}, {{name, Kind::OntoItself}}, {{name, "front"}}},
        {"onto another selected recording",
         {{name, "first trip"}, {"DCIM/" + name, "second trip"}}, "DCIM", {},
         {{name, Kind::OntoAnotherSelected}},
         {{name, "first trip"}, {"DCIM/" + name, "second trip"}, {"DCIM/DCIM/" + name, "second trip"}}},
        {"folder cannot be created",
         {{"NORMAL/" + name, "normal"}, {"EVENT/" + name, "event"}}, "copies", "copies/NORMAL",
         {{"NORMAL/" + name, Kind::FolderNotCreated}},
         {{"NORMAL/" + name, "normal"}, {"EVENT/" + name, "event"}, {"copies/NORMAL", "in the way"},
          {"copies/EVENT/" + name, "event"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir card;
        const QStringList sources = Write(card, c.card);
        if (!c.blocker.isEmpty())
            Write(card, {{c.blocker, "in the way"}});
        MessageBoxRecorder boxes(IDYES);
        CRecordingCopier copier(&m_owner, card.path());
        const CRecordingCopier::Result result = Copied(copier, sources, QDir::cleanPath(card.filePath(c.destination)));

        std::map<QString, Kind> refused;
        for (const CRecordingCopier::Failure& failure : result.failures)
            refused[QDir(card.path()).relativeFilePath(failure.source)] = failure.kind;
        EXPECT_EQ(refused.size(), c.refused.size());
        for (const auto& [source, kind] : c.refused) {
            const auto found = refused.find(source);
            ASSERT_NE(found, refused.end()) << source.toStdString() << " was not refused";
            EXPECT_EQ(KindName(found->second), std::string(KindName(kind))) << source.toStdString();
        }
        EXPECT_EQ(result.copied.size(), sources.size() - qsizetype(c.refused.size()));
        for (const auto& [relative, content] : c.intact)
            EXPECT_EQ(Read(card.filePath(relative)), content) << relative.toStdString();
        // The user is told which recording was left out, even without the catalog's words.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        for (const auto& [source, kind] : c.refused)
            EXPECT_TRUE(boxes.Shown()[0].text.contains(card.filePath(source))) << boxes.Shown()[0].text.toStdString();
    }
}

} // namespace
