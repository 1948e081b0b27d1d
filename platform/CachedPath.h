#pragma once
// Where a path leads as the kernel's cache of names already knows it: its links followed, ".."
// taken where the links led, mounts crossed, found without asking any file system for a name
// (a card that stopped answering would hold the asking thread). Only the text of a link found
// on the way is read from the file system that holds the link, and only when the caller says
// that file system answers: never the card behind the link. Below a folder whose file system
// cannot hold links (FAT: the cards), the names need no cache: the path's text leads on.
//
// Where the system refuses the walk from the cache (a kernel before 5.12, a container whose
// seccomp filter refuses openat2), each name from there on is asked of its file system, only
// when the caller says it answers, and links are followed as above: a name on a file system not
// known to answer is not known (a card of its own, never the disk that holds it), and below a
// folder whose file system holds no links the path's text leads on.
//
// Any thread; cheap: a few calls per name that the kernel answers from memory.

#include <string>

struct CachedPath {
    // The physical path (absolute, clean, free of links); or, when a name on the way is
    // unknown, the physical folder that holds it and that name.
    std::string path;
    // False when a name on the way is not in the cache (nobody looked it up since the system
    // forgot it) where links may be, or a link's text may not be read: what lies beyond it is
    // not known.
    bool known = true;
};

// What the caller knows of the file system holding a physical folder.
class FolderFacts {
public:
    virtual ~FolderFacts() = default;
    // Whether it is known to answer, so that it may be asked for the text of a link.
    virtual bool Answers(const std::string& folder) const = 0;
    // Whether it can hold symbolic links at all.
    virtual bool HoldsLinks(const std::string& folder) const = 0;
};

CachedPath ResolveCached(const std::string& path, const FolderFacts& facts);

// The call that opens a name in a folder from the cache alone, without following it (openat2
// with RESOLVE_CACHED and O_PATH | O_NOFOLLOW): a descriptor, or -1 with errno set. Tests stand
// in for a system that refuses it; null puts the system's back. Returns the call replaced.
using OpenCachedCall = int (*)(int folder, const char* name);
OpenCachedCall SetOpenCachedForTesting(OpenCachedCall call);

// The path absolute and without ".", ".." or doubled slashes, by its text alone (relative paths
// from the current folder).
std::string CleanPath(const std::string& path);
