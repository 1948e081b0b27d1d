#include "settings/pages/motion/MotionPage.h"

#include "card/ConfigField.h"

namespace {

// The lamps in reading order: front grid (its top right lamp is 4039, as 4038 is the area
// group), then rear grid.
constexpr std::array<int, 24> kCellIds = {
    4027, 4028, 4029, 4039, 4030, 4031, 4032, 4033, 4034, 4035, 4036, 4037,
    4042, 4043, 4044, 4045, 4046, 4047, 4048, 4049, 4050, 4051, 4052, 4053,
};
constexpr std::size_t kCellsPerGrid = 12;
constexpr int kLitLampIcon = 135;
constexpr int kDarkLampIcon = 136;

// The mask bit of the lamp at a reading-order position of its grid: the bottom row is bits
// 0-3 and the top row bits 8-11, columns from the low to the high bit of their nibble.
constexpr std::uint32_t CellBit(std::size_t position)
{
    const std::size_t row = position / 4;
    const std::size_t column = position % 4;
    return 1u << ((2 - row) * 4 + column);
}

} // namespace

CMotionPage::CMotionPage(const PageContext& context)
    : CSettingsPage(MotionPageDescription(context), context)
{
}

CMotionPage::~CMotionPage() = default;

void CMotionPage::ApplyCaptionsAndLayout()
{
    CSettingsPage::ApplyCaptionsAndLayout();
    // The lamps take over their check boxes after the layout has hidden or disabled some.
    BindAreaCells();
}

void CMotionPage::BindAreaCells()
{
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (auto* button = Item<QAbstractButton>(kCellIds[i])) {
            m_cells[i].SubclassWindow(button);
            m_cells[i].SetIconsFromResource(kLitLampIcon, kDarkLampIcon);
        }
    }
    m_cellsBound = true;
}

void CMotionPage::FillExtraControls()
{
    if (IsParkingPage())
        EnableMotionSensitivity(StoredValue(ConfigField::Mp4ParkingRecordMode) == 0);
    LoadMotionAreas();
}

void CMotionPage::AfterStore(const SettingBinding& binding, std::uint32_t value)
{
    // Time-lapse records without motion detection: its sensitivities do not apply.
    if (IsParkingPage() && binding.offset == ConfigField::Mp4ParkingRecordMode)
        EnableMotionSensitivity(value == 0);
}

void CMotionPage::EnableMotionSensitivity(bool enable)
{
    for (int id = 4015; id <= 4020; ++id)
        EnableDlgItem(id, enable);
    for (int id = 4003; id <= 4008; ++id)
        EnableDlgItem(id, enable);
}

void CMotionPage::LoadMotionAreas()
{
    // Disabled and hidden lamps show the stored bits too, so that Save keeps them.
    const std::uint32_t front = StoredValue(ConfigField::FrontMotionArea);
    const std::uint32_t rear = StoredValue(ConfigField::RearMotionArea);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const std::uint32_t mask = i < kCellsPerGrid ? front : rear;
        m_cells[i].SetCheck((mask & CellBit(i % kCellsPerGrid)) != 0, true);
    }
}

std::uint32_t CMotionPage::AreaMask(std::size_t firstCell) const
{
    std::uint32_t mask = 0;
    for (std::size_t position = 0; position < kCellsPerGrid; ++position)
        if (m_cells[firstCell + position].GetCheck())
            mask |= CellBit(position);
    return mask;
}

std::uint32_t CMotionPage::FrontAreaMask() const { return AreaMask(0); }
std::uint32_t CMotionPage::RearAreaMask() const { return AreaMask(kCellsPerGrid); }

void CMotionPage::CollectSaveInput(ConfigSaveInput& input) const
{
    CSettingsPage::CollectSaveInput(input);
    if (!m_cellsBound)
        return; // a page that was never built shows nothing: the image's masks stay
    input.frontMotionMask = FrontAreaMask();
    input.rearMotionMask = RearAreaMask();
}

REGISTER_SETTINGS_PAGE(CMotionDetectionPage, CMotionPage, PageFamily::Older)
REGISTER_SETTINGS_PAGE(CParkingModePage, CMotionPage, PageFamily::Newer)
REGISTER_SETTINGS_PAGE(CParkingModePageV2, CMotionPage, PageFamily::NewerV2)
