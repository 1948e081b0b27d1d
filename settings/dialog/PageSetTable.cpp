/*
 * Turns a dialog kind, model index and OBD mode into the ordered list of tabs. PagesFor chooses a
 * row of page class names: the fixed template-137 row, the older-family row, or a row assembled
 * from the model's flags. PageSetFor then lays that row out in tab order, adding the GPS-or-OBD
 * tab and the log tab only for OBD mode 0 or 1, and the ADAS tab only when the row names one. An
 * unknown model, or one whose table entry names the other dialog, yields an empty set.
 */
#include "settings/dialog/PageSetTable.h"

#include <optional>

namespace {

// The classes of one dialog's pages; the OBD-mode pair is (GPS, OBD).
struct PageClasses {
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

constexpr PageClasses kOlderPages = { "CAviVideoPage", "CAviBasicPage", "CAviGpsPage", "CAviObdPage",
    "CAviAdditionalPage", "CMotionDetectionPage", nullptr, "CAviAudioPage", "CRouteLogPage", "CObdLogPage" };

constexpr PageClasses kTemplate137Pages = { "CMp4VideoPageV2", "CMp4BasicPageV2", "CMp4GpsPageV2", "CMp4ObdPage",
    "CMp4CompactAdditionalPageV2", "CParkingModePageV2", "CAdasPageV2", "CMp4MultiLanguageAudioPageV2",
    "CMp4RouteLogPageV2", "CMp4ObdLogPage" };

// The template-130 dialog of the newer family picks each page by what the model has.
PageClasses NewerTemplate130Pages(const RecorderModelInfo& model)
{
    return { "CMp4VideoPage", "CMp4BasicPage", "CMp4GpsPage", "CMp4ObdPage",
        model.compactSettingsPages ? "CMp4CompactAdditionalPage" : "CMp4AdditionalPage", "CParkingModePage",
        model.laterGeneration ? "CAdasVibratorPage" : "CAdasPage",
        model.compactSettingsPages ? "CMp4MultiLanguageAudioPage" : "CMp4AudioPage",
        model.mp4RouteLog ? "CMp4RouteLogPage" : "CRouteLogPage", model.mp4ObdLog ? "CMp4ObdLogPage" : "CObdLogPage" };
}

// Template 137 returns its row without looking up the model, so any model index gets those pages.
std::optional<PageClasses> PagesFor(ConfigDialogKind kind, int model)
{
    if (kind == ConfigDialogKind::Template137)
        return kTemplate137Pages;
    const RecorderModelInfo* info = FindRecorderModel(model);
    if (!info || info->settingsDialog != kind)
        return std::nullopt;
    return info->family == RecorderFamily::Avi ? kOlderPages : NewerTemplate130Pages(*info);
}

} // namespace

PageSet PageSetFor(ConfigDialogKind kind, int model, int obdMode)
{
    PageSet set;
    const std::optional<PageClasses> row = PagesFor(kind, model);
    if (!row)
        return set;
    // For example, obdMode 2 adds neither the GPS/OBD tab nor the Information tab, and
    // informationIndex keeps its default.
    const bool hasObdTabs = obdMode == 0 || obdMode == 1;
    // The family is read from the adas field, since only the older row leaves it null.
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
        // The index is taken before the add. For a newer model with obdMode 0 the tabs are Video,
        // Basic, GPS, Additional, Parking, ADAS and Audio, so the log tab lands at index 7.
        set.informationIndex = static_cast<int>(set.pages.size());
        add(PageRole::Information, obdMode == 0 ? row->routeLog : row->obdLog, 308);
    }
    return set;
}
