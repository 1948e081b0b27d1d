#pragma once
// Which pages a Device Settings dialog shows, in tab order, for a model and OBD mode: the class
// that serves each tab and the tab's UI text id, and where the Information tab sits.

#include "card/ConfigDefaults.h"

#include <QString>

#include <vector>

enum class PageRole {
    Video,
    Basic,
    GpsOrObd,
    Additional,
    MotionOrParking,
    Adas,
    Audio,
    Information,
};

struct PageSlot {
    PageRole role;
    QString className; // e.g. "CMp4VideoPage"
    int tabTextId;
};

struct PageSet {
    std::vector<PageSlot> pages; // tab order
    int informationIndex = -1; // -1 when the OBD mode has no Information tab
};

// kind: template 130 (CDeviceSettingsDlg) or 137 (CDeviceSettingsDlgV2).
PageSet PageSetFor(ConfigDialogKind kind, int model, int obdMode);
