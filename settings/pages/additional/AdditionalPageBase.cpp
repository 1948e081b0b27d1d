#include "settings/pages/additional/AdditionalPageBase.h"

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "card/ConfigSaveChecks.h"
#include "platform/ui/WinUser.h"
#include "settings/dialog/DeviceSettingsMessages.h"

namespace {

constexpr int kSsidEdit = 3451;
constexpr int kPasswordEdit = 3452;
constexpr int kChannelList = 3460;
constexpr int kWifiEditLimit = 15; // the recorder keeps a zero byte after the text
constexpr int kChannelCount = 14;
constexpr int kShareMinimumText = 317;
constexpr int kFormatFirstText = 254;

// The channel list's items: 0 is the automatic choice; the numbers right-aligned by blanks.
QString ChannelItem(int channel)
{
    const QString number = QString::number(channel).rightJustified(5, QLatin1Char(' '));
    return channel == 0 ? number + QStringLiteral("(Auto)") : number;
}

SettingBinding WifiTextField(int id, int offset, void (*save)(ConfigSaveInput&, const QString&))
{
    // A field that fills all 16 bytes (no zero byte) is shown whole, so Save can tell the user
    // it is too long instead of cutting it short unseen; typing still stops at 15.
    return TextField(id, offset, ConfigField::WifiTextSize, kWifiEditLimit, save);
}

} // namespace

int WifiChannelOffset(PageFamily family)
{
    return family == PageFamily::Older ? ConfigField::AviWifiChannel : ConfigField::Mp4WifiChannel;
}

void AppendWifiBindings(std::vector<SettingBinding>& bindings, PageFamily family)
{
    const auto channels = [] {
        QStringList items;
        for (int channel = 0; channel < kChannelCount; ++channel)
            items << ChannelItem(channel);
        return items;
    };
    bindings.insert(bindings.end(), {
        WifiTextField(kSsidEdit, ConfigField::WifiSsid,
            [](ConfigSaveInput& input, const QString& text) { input.wifiSsid = text; }),
        WifiTextField(kPasswordEdit, ConfigField::WifiPassword,
            [](ConfigSaveInput& input, const QString& text) { input.wifiPassword = text; }),
        IndexList(kChannelList, WifiChannelOffset(family), channels),
    });
}

CAdditionalPageBase::CAdditionalPageBase(PageDescription description, const PageContext& context)
    : CSettingsPage(std::move(description), context)
{
}

void CAdditionalPageBase::AfterStore(const SettingBinding& binding, std::uint32_t value)
{
    // The dialog takes no action on it; the message is kept for whoever listens.
    if (binding.offset == ConfigField::AcFrequency && Host())
        Host()->SendToDialog(WM_USER_AC_FREQUENCY_CHANGED, value);
}

void CAdditionalPageBase::SetShareLabel(int labelId, const QString& caption, std::uint32_t percent)
{
    SetDlgItemText(labelId,
        caption + QLatin1Char(' ') + QStringLiteral("%1").arg(static_cast<int>(percent), 3) + QLatin1Char('%'));
}

std::uint32_t CAdditionalPageBase::ShareMinimum() const
{
    const ConfigDialogKind kind =
        Family() == PageFamily::NewerV2 ? ConfigDialogKind::Template137 : ConfigDialogKind::Template130;
    return RecordingShareRule(static_cast<RecorderModel>(Model()), kind).minimum;
}

void CAdditionalPageBase::WarnShareChange(bool belowMinimum)
{
    if (!belowMinimum) {
        Warn(kFormatFirstText);
        return;
    }
    // The catalog text carries one %d and a literal %%; filled here without printf, so a
    // catalog line with other fields cannot make it read past its arguments.
    QString text = GetText(kShareMinimumText);
    text.replace(QStringLiteral("%d"), QString::number(ShareMinimum())).replace(QStringLiteral("%%"), QStringLiteral("%"));
    WarnText(text);
}
