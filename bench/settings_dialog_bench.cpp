// Opening the Device Settings dialog (card found and read, every page that this build has
// created and filled) for each model, with the GPS page and in OBD mode with the OBD page,
// beside reading config.bin alone. Median of 25 runs.
//
//   QT_QPA_PLATFORM=offscreen settings_dialog_bench

#include "card/ConfigSaveChecks.h"
#include "settings/dialog/DeviceSettingsDlg.h"
#include "settings/dialog/DeviceSettingsDlgV2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Returns the middle value after sorting the copy; with 25 runs that is the 13th smallest, and for
// an even count it is the upper of the two middle values.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    constexpr int kRuns = 25;
    std::printf("model  open, GPS (ms)  open, OBD (ms)  read config.bin (ms)\n");
    // Each model gets its own temporary folder, written fresh below, that stands in for the card.
    for (int model : { 0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }) {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        ConfigCardStore defaults(static_cast<RecorderModel>(model), LanguageEnglish, "12345678");
        defaults.ResetImage(false);
        // The model code is stamped before the checksum is computed over all of the image's words,
        // so the written config.bin carries a checksum that covers the stamp.
        StampModelCode(defaults.CurrentImage(), static_cast<RecorderModel>(model));
        ComputeConfigChecksum(defaults.CurrentImage(), defaults.CurrentImage().WordCount());
        QFile file(root + QStringLiteral("config.bin"));
        file.open(QIODevice::WriteOnly);
        file.write(defaults.CurrentImage().Bytes());
        file.close();
        // The store and every dialog get this same single drive, so each finds the temporary
        // folder as the card.
        const auto drives = [root] { return QList<RemovableDrive> { { root, QStringLiteral("TAVO"), QString() } }; };

        // openTimes is indexed by obdMode: 0 fills the GPS column and 1 fills the OBD column.
        std::vector<double> openTimes[2], readTimes;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            // The read time covers building a new store as well as opening it, every run.
            ConfigCardStore store(static_cast<RecorderModel>(model), LanguageEnglish, "12345678");
            store.SetDriveSource(drives);
            store.Open();
            readTimes.push_back(timer.nsecsElapsed() / 1e6);

            for (int obdMode : { 0, 1 }) {
                DeviceSettingsRequest request;
                request.model = model;
                request.obdMode = obdMode;
                request.versionText = QStringLiteral("[Ver 0.8.2.0]");
                // Restarted so that each dialog's time leaves out the config read and the other
                // mode's dialog.
                timer.restart();
                std::unique_ptr<CDeviceSettingsDlgBase> dialog;
                if (ConfigDialogKindFor(static_cast<RecorderModel>(model)) == ConfigDialogKind::Template137)
                    dialog = std::make_unique<CDeviceSettingsDlgV2>(request, "12345678");
                else
                    dialog = std::make_unique<CDeviceSettingsDlg>(request, "12345678");
                dialog->SetDriveSource(drives);
                dialog->Create(nullptr);
                // Posted events are handled before the time is taken, so work that Create queues
                // is counted too.
                app.processEvents();
                openTimes[obdMode].push_back(timer.nsecsElapsed() / 1e6);
            }
        }
        std::printf("%5d  %14.2f  %14.2f  %20.3f\n", model, Median(openTimes[0]), Median(openTimes[1]), Median(readTimes));
    }
    return 0;
}
