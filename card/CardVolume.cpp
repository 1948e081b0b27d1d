/*
 * Records the device number of a card's folder when the card is found and compares it on request,
 * so that a mount-point folder left behind after an unmount, which then lies on its parent's
 * volume, no longer counts as the card.
 */
#include "card/CardVolume.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

bool DeviceOf(const QString& folder, dev_t* device)
{
    struct stat st {};
    // Fails, leaving *device untouched, when the path cannot be examined or is not a directory.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *device = st.st_dev;
    return true;
}

} // namespace

CardVolume CardVolume::Of(const QString& folder)
{
    CardVolume volume;
    volume.m_folder = folder;
    volume.m_recorded = DeviceOf(folder, &volume.m_device);
    return volume;
}

bool CardVolume::StillThere() const
{
    dev_t now = 0;
    return m_recorded && DeviceOf(m_folder, &now) && now == m_device;
}

QString CardGoneMessage(const QString& catalogText, const CardVolume& volume)
{
    const QString folder = QDir::toNativeSeparators(volume.Folder());
    if (catalogText.isEmpty())
        return QStringLiteral("The card is no longer mounted at \"%1\"; nothing was saved.").arg(folder);
    return catalogText.arg(folder);
}
