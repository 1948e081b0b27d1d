#pragma once
// The volume that held a card's folder when the card was found. A card that has been pulled
// or unmounted can leave its mount-point folder behind (an fstab entry, a mount by hand under
// /mnt); that folder then lies on the system disk, and a file written "to the card" would land
// there. Before writing, StillThere tells whether the folder is still on the same volume.

#include <QString>

#include <sys/types.h>

// The UI text that tells the user the card is gone and nothing was saved; %1 the card's folder.
constexpr int kCardGoneText = 12021;

class CardVolume {
public:
    // Nothing recorded: StillThere is false.
    CardVolume() = default;
    // The volume holding `folder` now; nothing recorded when the folder cannot be examined.
    static CardVolume Of(const QString& folder);

    const QString& Folder() const { return m_folder; }
    // Whether the folder exists and is on the volume it was on when recorded (the same device
    // number: after an unmount the folder is on the volume of its parent).
    bool StillThere() const;

private:
    QString m_folder;
    dev_t m_device = 0;
    bool m_recorded = false;
};

// What to tell the user when `volume` is gone: the catalog's text (kCardGoneText) with the
// folder, or a plain English text when the catalog lacks it.
QString CardGoneMessage(const QString& catalogText, const CardVolume& volume);
