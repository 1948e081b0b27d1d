#pragma once
// The folders other file systems are mounted on, as the kernel lists them for this process. A
// listing of the folder that holds one looks at the mounted file system's top folder, so a
// card, or a network share, that stops answering holds a listing of the folder beside it too.

#include <QStringList>

// Every mount point but "/" and the automounter's trigger points (whose file system is mounted
// on them only when somebody looks inside), as clean absolute paths.
QStringList MountPoints();

// Whether a clean absolute path is one of mountPoints or lies under one: a path whose answer may
// wait on a card (or a network share), as one on the root's file system does not.
bool LiesOnMountPoint(const QString& path, const QStringList& mountPoints);

// The same from the text of a mountinfo file ("id parent major:minor root mountpoint options...
// - fstype source ...", one mount a line).
QStringList MountPointsIn(const QByteArray& mountInfo);

// The call that lists them: the kernel's list unless a test puts in one of its own (null
// restores the kernel's). UI thread.
using MountPointsCall = QStringList (*)();
void SetMountPointsCall(MountPointsCall call);
