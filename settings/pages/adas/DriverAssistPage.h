#pragma once
// The ADAS tab: vehicle type, lane departure (LDWS) and forward collision (FCWS) warning speeds
// and sensitivities, FVSA, the vibrator and, on the four-model dialog, UFCWS, headway and the
// vehicle geometry. One class serves the three pages, each on its own template:
//   CAdasPage          template 189, models 10 and 11: radios only, speeds in km/h always
//   CAdasVibratorPage  template 190, models 12-14 and 19: LDWS speed list, six FCWS radios
//   CAdasPageV2        template 195, models 15-18: lists, geometry edits, UFCWS, vibrator
// The tables are in DriverAssistPageTables.cpp.
//
// Speeds are stored in the unit the page shows them in; when the GPS page changes the unit,
// the dialog calls FollowSpeedUnit and the page converts the stored speeds to the entry of the
// same position in the other unit's list (50 km/h, the sixth LDWS entry, becomes 30 mph).

#include "settings/pages/SettingsPage.h"
#include "settings/pages/SpeedUnitFollower.h"
#include "settings/pages/adas/DriverAssistValueLists.h"

#include <vector>

enum class AdasPageKind {
    Radios, // CAdasPage
    Vibrator, // CAdasVibratorPage
    Geometry, // CAdasPageV2
};

// A speed setting: a radio group (first to last) or a drop-down list (first == last), with the
// values its positions stand for in each unit.
struct AdasSpeedControl {
    int firstId = 0;
    int lastId = 0;
    int offset = 0;
    const SpeedValueLists* lists = nullptr;
};

PageDescription AdasPageDescription(AdasPageKind kind);
std::vector<AdasSpeedControl> AdasSpeedControls(AdasPageKind kind);

class CDriverAssistPage : public CSettingsPage, public SpeedUnitFollower {
    Q_OBJECT
public:
    CDriverAssistPage(AdasPageKind kind, const PageContext& context);

    AdasPageKind Kind() const { return m_kind; }
    void RefreshFromRecord() override;
    void FollowSpeedUnit(SpeedUnit unit) override;

protected:
    bool OnCommand(int id, int notifyCode) override;
    void ApplyCaptionsAndLayout() override;
    void CorrectStoredValues() override;
    void FillExtraControls() override;

private:
    SpeedUnit ImageSpeedUnit() const;
    void ApplySpeedCaptions();
    void FillSpeedControls();
    void StoreSpeed(const AdasSpeedControl& speed, int position);

    AdasPageKind m_kind;
    std::vector<AdasSpeedControl> m_speeds;
    SpeedUnit m_speedUnit = SpeedUnit::Kmh; // the unit the speed controls show and the stored speeds are in
    bool m_filledOnce = false;
};
