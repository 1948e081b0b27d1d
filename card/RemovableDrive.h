#pragma once
// One removable drive that holds a readable volume.

#include <QString>

struct RemovableDrive {
    QString root; // the mount point, ending with '/', so that root + "config.bin" is the file
    QString label; // the volume label, empty when the volume has none
    QString device; // the block device node of the volume, e.g. "/dev/sdb1"

    friend bool operator==(const RemovableDrive&, const RemovableDrive&) = default;
};
