#pragma once
// The modal "SD Card Format" dialog (template 134): formats the recorder's card as FAT32 with
// the allocation unit its size calls for, labels it "TAVO" and reports the result. Before it
// erases anything it names the device, its size and its label and asks; it backs the card's
// config.bin up into a private folder and offers to put it back after the format. Its looks at
// the card (measuring it, naming it, the backup) run within CardTimeLimits::kCardFileRead
// (CardFileCall): a card that does not answer is told, and nothing is formatted.

#include "card/Fat32Device.h"
#include "platform/CardAnswer.h"
#include "platform/ui/TemplateDialog.h"

#include <QString>
#include <functional>
#include <optional>

class QComboBox;

class CSdCardFormatDlg : public TemplateDialog {
    Q_OBJECT
public:
    CSdCardFormatDlg();
    ~CSdCardFormatDlg() override;

    // Template 134.
    static DialogTemplate SdCardFormatTemplate();

    // Runs the dialog for the card that holds path (its config.bin, or a folder on it). The
    // card's block device is found from the path. Returns the dialog's result (0), or -1 when
    // the dialog cannot be started.
    int DoModalForDrive(const QString& path);
    // Sets the dialog up for drivePath without running it: volumePath is what gets formatted,
    // the card's block device or an image file. DoModalForDrive uses it; so do the tests.
    void PrepareForDrive(const QString& drivePath, const QString& volumePath);

    int AllocationUnit() const { return m_allocationUnit; }
    // Where the card's config.bin was saved before the last format; empty when it was not.
    const QString& BackupPath() const { return m_backupPath; }

    // The system the device checks read, the folder for backups (made private) and how a
    // mounted card is unmounted before the format. Tests replace them.
    Fat32SystemView systemView;
    std::function<QString()> backupFolder;
    std::function<bool(const QString& device)> unmountDevice;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;

    void OnStart();
    void OnClose();

private:
    // Formats after the checks; returns once the outcome was shown.
    void StartFormat();
    // Answered: go on; Failed: the user declined; NotAnswering: the card did not answer.
    CardAnswer ConfirmErase();
    CardAnswer BackUpConfigFile();
    void OfferBackupBack();
    // Nothing when the card does not answer.
    std::optional<QString> VolumeDescription() const;
    // The volume could not be measured: unavailable, or not answering.
    void TellUnavailable();
    void EnableButtons(bool enable);

    static QString DefaultBackupFolder();
    static bool UnmountWithSystemTools(const QString& device);

    QString m_drivePath;  // the path given for the card (config.bin or a folder on it)
    QString m_volumePath; // the device or image that is formatted
    CardAnswer m_volumeAnswer = CardAnswer::Failed; // how the measuring of the volume came back
    int m_allocationUnit = 0; // 16384 or 65536 once the volume was measured
    QString m_fileSystemName = QStringLiteral("FAT32");
    QString m_errorText;  // UI text 309
    QString m_backupPath;
    QComboBox* m_fileSystemCombo = nullptr;
    QComboBox* m_allocationUnitCombo = nullptr;
};
