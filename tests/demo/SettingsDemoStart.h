#pragma once
// What the settings demos start with: their command line (--model, --obd, --language and
// their own options) and the UI texts of the chosen family and language, taken from the
// source tree's catalogs at once.

#include "app/ResourceManager.h"

#include <QCoreApplication>
#include <QStringList>

struct SettingsDemoStart {
    QStringList args;
    int model = 0;
    int obdMode = 0;
    int language = 1;

    // The value after the option name on the command line, or the fallback.
    QString Option(const char* name, const QString& fallback = QString()) const
    {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    }
};

inline SettingsDemoStart StartSettingsDemo(int defaultModel)
{
    SettingsDemoStart start;
    start.args = QCoreApplication::arguments();
    start.model = start.Option("--model", QString::number(defaultModel)).toInt();
    start.obdMode = start.Option("--obd", QStringLiteral("0")).toInt();
    start.language = start.Option("--language", QStringLiteral("1")).toInt();

    SkinLoadOptions load;
    load.catalogFolders = {QStringLiteral(TAVO_SOURCE_DIR "/res/lang")};
    load.pauseAfterText = [] {};
    LoadSkinResourcesForFamily(start.model >= 10 ? SkinFamilyMp4 : SkinFamilyAvi, start.language, load);
    return start;
}
