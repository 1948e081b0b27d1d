#pragma once
// The private messages between the Device Settings dialog and its pages (WM_USER + n).

constexpr int WM_USER_SAVE_CONFIG_TO_DRIVE = 1538; // wParam: the drive whose root gets config.bin
constexpr int WM_USER_AC_FREQUENCY_CHANGED = 1539; // wParam: 0 60 Hz, 1 50 Hz; nobody handles it
constexpr int WM_USER_SPEED_UNIT_CHANGED = 1541; // wParam: 1 mph, other km/h
constexpr int WM_USER_CHANNELS_CHANGED = 1542; // wParam: 0 front and rear, 1 front only
