#pragma once
// The private messages between the Device Settings dialog and its pages (WM_USER + n). Those
// that other windows send as well live in platform/WindowMessages.h, once for both.

#include "platform/WindowMessages.h"

constexpr int WM_USER_AC_FREQUENCY_CHANGED = WM_USER + 515; // 1539; wParam: 0 60 Hz, 1 50 Hz; nobody handles it
