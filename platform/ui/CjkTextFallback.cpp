#include "CjkTextFallback.h"

#include <fontconfig/fontconfig.h>

bool PreferCompactCjkFallback()
{
    static const bool inPlace = [] {
        static const char kRule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong">
    <family>Tahoma</family>
    <prefer><family>Tahoma</family><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
</fontconfig>
)";
        FcConfig* config = FcConfigGetCurrent();
        return config && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kRule), FcFalse) == FcTrue;
    }();
    return inPlace;
}
