#pragma once
// The Motion Detection tab (older family, template 188) and the Parking Mode tab (newer family,
// template 191): front and rear motion sensitivity, the two 3 x 4 grids of motion-area lamps
// and, on the parking pages, the parking record mode and night vision. One class serves the
// three families (registered as CMotionDetectionPage, CParkingModePage and CParkingModePageV2);
// the tables in MotionPageTables.cpp hold the differences.
//
// The sensitivities, the record mode and night vision are stored on every click. The lamps are
// not: they keep their own state while the dialog is open, and Save turns them into the two
// 12-bit area masks (CollectSaveInput), so a cancelled dialog leaves both masks as read.

#include "app/ImageButton.h"
#include "settings/pages/SettingsPage.h"

#include <array>

PageDescription MotionPageDescription(const PageContext& context);

class CMotionPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit CMotionPage(const PageContext& context);
    ~CMotionPage() override;

    // Sets the 24 lamps from the working record's area masks (the image is not read).
    void LoadMotionAreas();
    // The masks the lamps show now: each row a nibble, the bottom row in bits 0-3.
    std::uint32_t FrontAreaMask() const;
    std::uint32_t RearAreaMask() const;

    void CollectSaveInput(ConfigSaveInput& input) const override;

protected:
    void ApplyCaptionsAndLayout() override;
    void FillExtraControls() override;
    void AfterStore(const SettingBinding& binding, std::uint32_t value) override;

private:
    bool IsParkingPage() const { return Family() != PageFamily::Older; }
    void BindAreaCells();
    void EnableMotionSensitivity(bool enable);
    std::uint32_t AreaMask(std::size_t firstCell) const;

    // Front grid then rear grid, each in reading order.
    std::array<CImageButton, 24> m_cells;
    bool m_cellsBound = false;
};
