#pragma once
// The test that decides which directory entries a folder scan takes.

class CFileEntry;

class CFileFilter {
public:
    virtual ~CFileFilter() = default;
    // True takes the entry into the scan's result.
    virtual bool Matches(const CFileEntry* entry) const = 0;
};
