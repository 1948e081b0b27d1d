#pragma once
// The removable drives that hold a readable volume, in mount-point order: mounted block
// devices whose disk is marked removable in sysfs (card readers and sticks on USB) or sits on
// the MMC/SD or Memory Stick bus (built-in readers report removable = 0). USB hard disks and
// SSDs are not listed. Every search for the card's files starts from them.

#include "card/RemovableDrive.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where the system describes its mounts, devices and labels; tests point these at canned trees.
struct DriveProbePaths {
    QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    QString sysRoot = QStringLiteral("/sys");
    QString byLabelDir = QStringLiteral("/dev/disk/by-label");
    QString devDir = QStringLiteral("/dev");
};

// Appends the root of every qualifying drive; nothing is cleared first.
void GetRemovableDriveRoots(QStringList& roots, const DriveProbePaths& paths = {});
// Appends {root, label, device} of every qualifying drive and returns how many it appended;
// 0 when the mount table cannot be read.
int GetRemovableDrives(QList<RemovableDrive>& drives, const DriveProbePaths& paths = {});

// Writes "<context>: <system text for code>\n" to the standard output.
void PrintSystemError(const QString& context, int code);
