#include "settings/dialog/PageSetTable.h"

namespace {

// One row per model group of the template-130 dialog; the OBD-mode pair is (GPS, OBD).
struct PageSetRow {
    int firstModel;
    int lastModel;
    const char* video;
    const char* basic;
    const char* gps;
    const char* obd;
    const char* additional;
    const char* motion;
    const char* adas; // nullptr: the older family has no ADAS tab
    const char* audio;
    const char* routeLog;
    const char* obdLog;
};

const PageSetRow kTemplate130Rows[] = {
    { 0, 4, "CAviVideoPage", "CAviBasicPage", "CAviGpsPage", "CAviObdPage", "CAviAdditionalPage",
        "CMotionDetectionPage", nullptr, "CAviAudioPage", "CRouteLogPage", "CObdLogPage" },
    { 10, 11, "CMp4VideoPage", "CMp4BasicPage", "CMp4GpsPage", "CMp4ObdPage", "CMp4AdditionalPage",
        "CParkingModePage", "CAdasPage", "CMp4AudioPage", "CRouteLogPage", "CObdLogPage" },
    { 12, 12, "CMp4VideoPage", "CMp4BasicPage", "CMp4GpsPage", "CMp4ObdPage", "CMp4CompactAdditionalPage",
        "CParkingModePage", "CAdasVibratorPage", "CMp4MultiLanguageAudioPage", "CMp4RouteLogPage", "CObdLogPage" },
    { 13, 14, "CMp4VideoPage", "CMp4BasicPage", "CMp4GpsPage", "CMp4ObdPage", "CMp4AdditionalPage",
        "CParkingModePage", "CAdasVibratorPage", "CMp4AudioPage", "CMp4RouteLogPage", "CMp4ObdLogPage" },
    { 19, 19, "CMp4VideoPage", "CMp4BasicPage", "CMp4GpsPage", "CMp4ObdPage", "CMp4AdditionalPage",
        "CParkingModePage", "CAdasVibratorPage", "CMp4AudioPage", "CRouteLogPage", "CObdLogPage" },
};

const PageSetRow kTemplate137Row = { 15, 18, "CMp4VideoPageV2", "CMp4BasicPageV2", "CMp4GpsPageV2", "CMp4ObdPage",
    "CMp4CompactAdditionalPageV2", "CParkingModePageV2", "CAdasPageV2", "CMp4MultiLanguageAudioPageV2",
    "CMp4RouteLogPageV2", "CMp4ObdLogPage" };

const PageSetRow* RowFor(ConfigDialogKind kind, int model)
{
    if (kind == ConfigDialogKind::Template137)
        return &kTemplate137Row;
    for (const PageSetRow& row : kTemplate130Rows)
        if (model >= row.firstModel && model <= row.lastModel)
            return &row;
    return nullptr;
}

} // namespace

PageSet PageSetFor(ConfigDialogKind kind, int model, int obdMode)
{
    PageSet set;
    const PageSetRow* row = RowFor(kind, model);
    if (!row)
        return set;
    const bool hasObdTabs = obdMode == 0 || obdMode == 1;
    const bool newer = row->adas != nullptr;
    auto add = [&](PageRole role, const char* className, int textId) {
        set.pages.push_back({ role, QString::fromLatin1(className), textId });
    };
    add(PageRole::Video, row->video, 302);
    add(PageRole::Basic, row->basic, 303);
    if (hasObdTabs)
        add(PageRole::GpsOrObd, obdMode == 0 ? row->gps : row->obd, obdMode == 0 ? 304 : 322);
    add(PageRole::Additional, row->additional, 305);
    add(PageRole::MotionOrParking, row->motion, newer ? 373 : 352);
    if (newer)
        add(PageRole::Adas, row->adas, 374);
    add(PageRole::Audio, row->audio, 306);
    if (hasObdTabs) {
        set.informationIndex = static_cast<int>(set.pages.size());
        add(PageRole::Information, obdMode == 0 ? row->routeLog : row->obdLog, 308);
    }
    return set;
}
