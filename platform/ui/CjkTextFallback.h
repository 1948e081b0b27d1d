#pragma once
// Korean and Chinese texts are drawn in Tahoma, which has no Hangul or Han glyphs, so they fall
// back to another face. Fontconfig's first choice (Noto Sans CJK) has a line about 45 % taller
// than Tahoma's: a control sized for Tahoma then cuts such a text at the bottom and shows it
// lower than its neighbours. Windows keeps a linked face inside Tahoma's cell; the nearest here
// is a fallback face of Tahoma's widths and a compact line (WenQuanYi Micro Hei, Debian's
// fonts-wqy-microhei), preferred right after Tahoma.
//
// Takes effect for texts laid out after the call; called before the first dialog or skin font
// is made, once Tahoma is known. Safe to call again. Returns whether the preference is in
// place (false without Tahoma or without fontconfig's current configuration, where the
// system's own fallback stays).
bool PreferCompactCjkFallback();
