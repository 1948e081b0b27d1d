#include "CjkTextFallback.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

bool PreferCompactCjkFallback()
{
    // Every dialog asks; the font list is looked at only until the rule is in place.
    static bool inPlace = false;
    if (inPlace)
        return true;
    // Without Tahoma the rule would make the fallback face the face of every Tahoma text.
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        return false;
    inPlace = [] {
        // Right after Tahoma, so it is the first face asked for a glyph Tahoma lacks.
        const QByteArray rule = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
            "<match target=\"pattern\"><test name=\"family\"><string>Tahoma</string></test>"
            "<edit name=\"family\" mode=\"append\" binding=\"strong\"><string>WenQuanYi Micro Hei</string></edit>"
            "</match></fontconfig>\n";
        FcConfig* config = FcConfigGetCurrent();
        return config && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.constData()), FcFalse) == FcTrue;
    }();
    return inPlace;
}
