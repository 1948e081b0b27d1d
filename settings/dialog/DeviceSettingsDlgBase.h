#pragma once
// What both Device Settings dialogs share: the card store with the family's records, the page
// set built from the page-set table, the tabs, the title, and Save, Initialize and Cancel. The
// two dialog classes (templates 130 and 137) differ only in the hooks below.

#include "player/DeviceSettingsCommand.h"
#include "platform/ui/TemplateDialog.h"
#include "settings/dialog/PageSetTable.h"
#include "settings/pages/SettingsPage.h"

#include "card/ConfigCardStore.h"

#include <QList>

#include <memory>
#include <vector>

class QTabBar;
class InformationPage;

class CDeviceSettingsDlgBase : public TemplateDialog, public SettingsDialogHost {
    Q_OBJECT
public:
    CDeviceSettingsDlgBase(int templateId, ConfigDialogKind kind, const DeviceSettingsRequest& request,
        const QByteArray& defaultWifiPassword);
    ~CDeviceSettingsDlgBase() override;

    // Tests search their own folders instead of the system's removable drives. Call before the
    // dialog is created.
    void SetDriveSource(ConfigCardStore::DriveSource source);
    // What makes the map popup of the log page's rows. Call before the dialog is created.
    void SetPositionPopupFactory(PositionPopupFactory factory) { m_positionPopups = std::move(factory); }

    ConfigCardStore& Store() { return m_store; }
    const ConfigCardStore& Store() const { return m_store; }
    ConfigRecordView& Records() { return *m_records; }
    const PageSet& Pages() const { return m_pageSet; }
    // The page of a tab role, or nullptr when the page set has none (or it is not built yet).
    TemplatePage* Page(PageRole role) const;
    QTabBar* Tabs() const { return m_tabs; }

    bool Saved() const { return m_saved; }
    bool CardImageRead() const { return m_cardImageRead; }
    // The unit the editor shows the image's speeds in (+164; an unknown unit as km/h).
    SpeedUnit EditedSpeedUnit() const;
    // What the main window follows once the dialog closed: whether a save landed, with the unit
    // of the image the last one wrote (not the unit edited since), and the save the card still
    // holds, whose landing it hears.
    DeviceSettingsOutcome Outcome() const;

    void SendToDialog(int message, std::uint32_t wParam) override;

    // The once-per-run flags of the missing-log warning; only the tests reset them.
    static void ResetLogWarningsForTests();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;

    // Whether the missing-log warning is shown for this model.
    virtual bool WarnsOfMissingLog() const = 0;
    // The speed unit changed on the GPS page: the ADAS page follows.
    virtual void OnSpeedUnitChanged(std::uint32_t unit);

private:
    struct PageEntry {
        PageSlot slot;
        std::unique_ptr<TemplatePage> page;
    };

    void CreatePages();
    void LayoutButtons();
    void UpdateTitle();
    void TellUnreadableCard();
    void ShowCurrentPage(int index);
    InformationPage* Information() const;

    bool Save(bool endAfter);
    ConfigSaveInput SaveInputFromPages() const;
    bool ShowCheckFailure(const ConfigSaveCheck& check);
    void OnInitialize();
    void OnChannelsChanged(std::uint32_t channels);
    void EndWith(int result);
    void Landed(int save, SpeedUnit speedUnit);

    DeviceSettingsRequest m_request;
    ConfigCardStore m_store;
    std::unique_ptr<ConfigRecordView> m_records;
    ConfigCardStore::DriveSource m_driveSource;
    PositionPopupFactory m_positionPopups;
    PageSet m_pageSet;
    std::vector<PageEntry> m_pages; // the built pages, in tab order
    QTabBar* m_tabs = nullptr;
    QString m_caption;
    int m_shownTab = -1;
    bool m_saved = false;
    bool m_cardImageRead = false;
    // Saves are numbered as they begin; the card keeps back a save behind a held one, so the
    // highest-numbered save that landed is what the card holds, even when a held one is heard late.
    int m_savesBegun = 0;
    struct {
        int save = 0;
        SpeedUnit speedUnit = SpeedUnit::Unknown;
    } m_landed;
    HeldSettingsSave m_stillHeld;
};
