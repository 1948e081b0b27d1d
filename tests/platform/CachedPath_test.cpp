// A path resolved from the kernel's cache of names: links followed (absolute, relative, to a
// link), ".." taken where a link led, and what is not known said so: a link whose file system
// may not be asked, a loop of links, a name nobody looked up where links may be. Below a folder
// whose file system holds no links, the text leads on.

#include "platform/CachedPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The facts of a test: which folders may not be asked, and which hold no links.
class Facts : public FolderFacts {
public:
    std::set<std::string> silent;
    std::set<std::string> withoutLinks;

    bool Answers(const std::string& folder) const override { return silent.count(folder) == 0; }
    bool HoldsLinks(const std::string& folder) const override { return withoutLinks.count(folder) == 0; }
};

TEST(CachedPath, FollowsTheLinksTheCacheKnowsAndSaysWhatItDoesNotKnow)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // The temporary folder itself may lie behind a link: compare with where it leads.
    const std::string top = QFile::encodeName(QDir(base.path()).canonicalPath()).toStdString();
    ASSERT_TRUE(QDir().mkpath(base.filePath("card/DCIM")));
    ASSERT_TRUE(QDir().mkpath(base.filePath("home")));
    ASSERT_TRUE(QDir().mkpath(base.filePath("frozen")));
    const struct {
        const char* link;
        std::string target;
    } links[] = {
        {"home/dashcam", top + "/card"},
        {"home/again", "dashcam"},
        {"home/up", "../card/DCIM"},
        {"frozen/link", top + "/card"},
        {"home/loop", "loop-back"},
        {"home/loop-back", "loop"},
    };
    for (const auto& l : links)
        ASSERT_EQ(::symlink(l.target.c_str(), (top + "/" + l.link).c_str()), 0) << l.link;
    Facts facts;
    facts.silent = {top + "/frozen"};
    facts.withoutLinks = {top + "/card/DCIM"};

    const struct {
        const char* what;
        std::string path;
        CachedPath resolved;
    } cases[] = {
        {"a folder", top + "/card/DCIM", {top + "/card/DCIM", true}},
        {"an absolute link", top + "/home/dashcam/DCIM", {top + "/card/DCIM", true}},
        {"a link to a link", top + "/home/again/DCIM", {top + "/card/DCIM", true}},
        {"a relative link, and \"..\" where it led", top + "/home/up/../DCIM", {top + "/card/DCIM", true}},
        {"a name nobody looked up where links hold none", top + "/card/DCIM/new/a.mp4", {top + "/card/DCIM/new/a.mp4", true}},
        {"a name nobody looked up where links may be", top + "/home/new/a.mp4", {top + "/home/new", false}},
        {"a link whose file system may not be asked", top + "/frozen/link/DCIM", {top + "/frozen/link", false}},
        {"a loop of links", top + "/home/loop/a.mp4", {top + "/home/loop", false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.path);
        const CachedPath resolved = ResolveCached(c.path, facts);
        EXPECT_EQ(resolved.path, c.resolved.path);
        EXPECT_EQ(resolved.known, c.resolved.known);
    }

    // A relative path, from the current folder.
    const std::string here = QFile::encodeName(QDir::currentPath()).toStdString();
    ASSERT_EQ(::chdir((top + "/home").c_str()), 0);
    const CachedPath relative = ResolveCached("dashcam/DCIM", facts);
    ASSERT_EQ(::chdir(here.c_str()), 0);
    EXPECT_EQ(relative.path, top + "/card/DCIM");
    EXPECT_TRUE(relative.known);
}

} // namespace
