#pragma once
// A settings page built on its own over an open dialog's records, with a host that records the
// messages the page sends instead of acting on them, and with a context the test chooses
// (language, path).

#include "SettingsTestCard.h"

#include "settings/pages/SettingsPage.h"

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class RecordingHost : public SettingsDialogHost {
public:
    void SendToDialog(int message, std::uint32_t wParam) override { sent.emplace_back(message, wParam); }
    std::vector<std::pair<int, std::uint32_t>> sent;
};

struct StandalonePage {
    StandalonePage(CDeviceSettingsDlgBase& dialog, const char* className, int model, int uiLanguage = 1,
        const QString& configPath = QString())
    {
        PageContext context;
        context.host = &host;
        context.records = &dialog.Records();
        context.model = model;
        context.uiLanguage = uiLanguage;
        context.configPath = configPath;
        const PageFactory factory = FindPageFactory(QString::fromLatin1(className));
        if (factory)
            page = factory(context);
        if (page)
            page->Create(&parent);
        parent.resize(640, 520);
        parent.show();
    }

    RecordingHost host;
    QWidget parent;
    std::unique_ptr<TemplatePage> page;
};
