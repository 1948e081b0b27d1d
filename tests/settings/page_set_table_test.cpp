// The page set of both Device Settings dialogs for every model and OBD mode.

#include "settings/dialog/PageSetTable.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct Expected {
    std::vector<int> models;
    ConfigDialogKind kind;
    const char* gpsMode; // OBD mode 0, tab order, class names
    const char* obdMode; // OBD mode 1
    const char* noObd; // any other OBD mode
    int information; // Information tab index in modes 0 and 1
};

// Each row is one model group's expected pages. The tab-text lists are built in the test and
// depend only on whether the model is 10 or above. Each model in a row is checked separately.
const Expected kTable[] = {
    { { 0, 1, 2, 3, 4 }, ConfigDialogKind::Template130,
        "CAviVideoPage CAviBasicPage CAviGpsPage CAviAdditionalPage CMotionDetectionPage CAviAudioPage CRouteLogPage",
        "CAviVideoPage CAviBasicPage CAviObdPage CAviAdditionalPage CMotionDetectionPage CAviAudioPage CObdLogPage",
        "CAviVideoPage CAviBasicPage CAviAdditionalPage CMotionDetectionPage CAviAudioPage", 6 },
    { { 10, 11 }, ConfigDialogKind::Template130,
        "CMp4VideoPage CMp4BasicPage CMp4GpsPage CMp4AdditionalPage CParkingModePage CAdasPage CMp4AudioPage CRouteLogPage",
        "CMp4VideoPage CMp4BasicPage CMp4ObdPage CMp4AdditionalPage CParkingModePage CAdasPage CMp4AudioPage CObdLogPage",
        "CMp4VideoPage CMp4BasicPage CMp4AdditionalPage CParkingModePage CAdasPage CMp4AudioPage", 7 },
    { { 12 }, ConfigDialogKind::Template130,
        "CMp4VideoPage CMp4BasicPage CMp4GpsPage CMp4CompactAdditionalPage CParkingModePage CAdasVibratorPage "
        "CMp4MultiLanguageAudioPage CMp4RouteLogPage",
        "CMp4VideoPage CMp4BasicPage CMp4ObdPage CMp4CompactAdditionalPage CParkingModePage CAdasVibratorPage "
        "CMp4MultiLanguageAudioPage CObdLogPage",
        "CMp4VideoPage CMp4BasicPage CMp4CompactAdditionalPage CParkingModePage CAdasVibratorPage CMp4MultiLanguageAudioPage", 7 },
    { { 13, 14 }, ConfigDialogKind::Template130,
        "CMp4VideoPage CMp4BasicPage CMp4GpsPage CMp4AdditionalPage CParkingModePage CAdasVibratorPage CMp4AudioPage CMp4RouteLogPage",
        "CMp4VideoPage CMp4BasicPage CMp4ObdPage CMp4AdditionalPage CParkingModePage CAdasVibratorPage CMp4AudioPage CMp4ObdLogPage",
        "CMp4VideoPage CMp4BasicPage CMp4AdditionalPage CParkingModePage CAdasVibratorPage CMp4AudioPage", 7 },
    { { 19 }, ConfigDialogKind::Template130,
        "CMp4VideoPage CMp4BasicPage CMp4GpsPage CMp4AdditionalPage CParkingModePage CAdasVibratorPage CMp4AudioPage CRouteLogPage",
        "CMp4VideoPage CMp4BasicPage CMp4ObdPage CMp4AdditionalPage CParkingModePage CAdasVibratorPage CMp4AudioPage CObdLogPage",
        "CMp4VideoPage CMp4BasicPage CMp4AdditionalPage CParkingModePage CAdasVibratorPage CMp4AudioPage", 7 },
    { { 15, 16, 17, 18 }, ConfigDialogKind::Template137,
        "CMp4VideoPageV2 CMp4BasicPageV2 CMp4GpsPageV2 CMp4CompactAdditionalPageV2 CParkingModePageV2 CAdasPageV2 "
        "CMp4MultiLanguageAudioPageV2 CMp4RouteLogPageV2",
        "CMp4VideoPageV2 CMp4BasicPageV2 CMp4ObdPage CMp4CompactAdditionalPageV2 CParkingModePageV2 CAdasPageV2 "
        "CMp4MultiLanguageAudioPageV2 CMp4ObdLogPage",
        "CMp4VideoPageV2 CMp4BasicPageV2 CMp4CompactAdditionalPageV2 CParkingModePageV2 CAdasPageV2 CMp4MultiLanguageAudioPageV2", 7 },
};

// Joins the slots' class names with single spaces, in page order, so the result can be compared
// directly with a row's string. An empty page set gives an empty string.
QString Classes(const PageSet& set)
{
    QStringList names;
    for (const PageSlot& slot : set.pages)
        names << slot.className;
    return names.join(QLatin1Char(' '));
}

// Collects each slot's tab-text id in page order. The test compares the whole vector, so both the
// order and the length must match.
std::vector<int> TabTexts(const PageSet& set)
{
    std::vector<int> ids;
    for (const PageSlot& slot : set.pages)
        ids.push_back(slot.tabTextId);
    return ids;
}

} // namespace

TEST(PageSetTable, EveryModelAndObdMode)
{
    // Each model of each row is checked in three OBD modes, so every row adds three times its
    // model count in cases.
    for (const Expected& row : kTable) {
        for (int model : row.models) {
            // With the model here and the mode in the inner loop, a failing expectation reports
            // which model and which mode it came from.
            SCOPED_TRACE(model);
            // Models 10 and up expect two tab ids, 373 and 374, where older models expect 352.
            // Their lists are therefore one entry longer, for example 8 tabs against 7 in mode 0.
            const bool newer = model >= 10;
            // Mode -1 stands for every OBD mode other than 0 and 1. It expects no Information tab
            // (index -1), and the two ids that modes 0 and 1 put third and last (304 or 322, and
            // 308) are dropped. For example, an older model keeps 5 of its 7 tabs.
            const struct {
                int obd;
                const char* classes;
                int information;
                std::vector<int> tabs;
            } modes[] = {
                { 0, row.gpsMode, row.information,
                    newer ? std::vector<int> { 302, 303, 304, 305, 373, 374, 306, 308 } : std::vector<int> { 302, 303, 304, 305, 352, 306, 308 } },
                { 1, row.obdMode, row.information,
                    newer ? std::vector<int> { 302, 303, 322, 305, 373, 374, 306, 308 } : std::vector<int> { 302, 303, 322, 305, 352, 306, 308 } },
                { -1, row.noObd, -1, newer ? std::vector<int> { 302, 303, 305, 373, 374, 306 } : std::vector<int> { 302, 303, 305, 352, 306 } },
            };
            // The class string, the Information index and the tab ids are all checked against the
            // same PageSet. This lets them be compared to each other, for example index 6 in the
            // first row names CRouteLogPage in mode 0 and CObdLogPage in mode 1.
            for (const auto& mode : modes) {
                SCOPED_TRACE(mode.obd);
                const PageSet set = PageSetFor(row.kind, model, mode.obd);
                EXPECT_EQ(Classes(set), QString::fromLatin1(mode.classes));
                EXPECT_EQ(set.informationIndex, mode.information);
                EXPECT_EQ(TabTexts(set), mode.tabs);
            }
        }
    }
}
