#pragma once
// A recorder card in a temporary folder for the Device Settings tests: the folder stands in
// for the removable drive (label "TAVO", so nothing relabels it) and holds a config.bin made
// from the model's defaults.

#include "card/ConfigCardStore.h"
#include "card/ConfigSaveChecks.h"
#include "settings/dialog/DeviceSettingsDlg.h"
#include "settings/dialog/DeviceSettingsDlgV2.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class SettingsTestCard {
public:
    QString Root() const { return dir.path() + QLatin1Char('/'); }
    QString ConfigPath() const { return Root() + QStringLiteral("config.bin"); }

    // The model's default image with its model code and checksum, edited by `edit`.
    static QByteArray DefaultBytes(int model, const std::function<void(ConfigImage&)>& edit = {})
    {
        ConfigCardStore store(static_cast<RecorderModel>(model), LanguageEnglish, "12345678");
        store.ResetImage(false);
        ConfigImage& image = store.CurrentImage();
        StampModelCode(image, static_cast<RecorderModel>(model));
        if (edit)
            edit(image);
        ComputeConfigChecksum(image, image.WordCount());
        return image.Bytes();
    }

    void Write(const QByteArray& bytes) const
    {
        QFile file(ConfigPath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    QByteArray Read() const
    {
        QFile file(ConfigPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    ConfigCardStore::DriveSource Drives() const
    {
        const QString root = Root();
        return [root] { return QList<RemovableDrive> { { root, QStringLiteral("TAVO"), QString() } }; };
    }

    QTemporaryDir dir;
};

// The dialog of the model's template over the given drives, not created yet (a test may set
// what the dialog hands its pages first); English UI unless another language is given.
inline std::unique_ptr<CDeviceSettingsDlgBase> MakeSettingsDialog(int model, int obdMode,
    ConfigCardStore::DriveSource drives, int uiLanguage = 1)
{
    DeviceSettingsRequest request;
    request.model = model;
    request.obdMode = obdMode;
    request.uiLanguage = uiLanguage;
    request.versionText = QStringLiteral("[Ver 0.8.2.0]");
    // The older family's Save keeps a word in the user's settings folder: never the real one.
    QStandardPaths::setTestModeEnabled(true);
    std::unique_ptr<CDeviceSettingsDlgBase> dialog;
    if (ConfigDialogKindFor(static_cast<RecorderModel>(model)) == ConfigDialogKind::Template137)
        dialog = std::make_unique<CDeviceSettingsDlgV2>(request, "12345678");
    else
        dialog = std::make_unique<CDeviceSettingsDlg>(request, "12345678");
    dialog->SetDriveSource(std::move(drives));
    return dialog;
}

// The dialog of the model's template, over the given drives, created (not modal) and shown;
// English UI unless another language is given.
inline std::unique_ptr<CDeviceSettingsDlgBase> OpenSettingsDialog(int model, int obdMode,
    ConfigCardStore::DriveSource drives, int uiLanguage = 1)
{
    std::unique_ptr<CDeviceSettingsDlgBase> dialog = MakeSettingsDialog(model, obdMode, std::move(drives), uiLanguage);
    dialog->Create(nullptr);
    return dialog;
}

inline ConfigCardStore::DriveSource NoDrives()
{
    return [] { return QList<RemovableDrive> {}; };
}
