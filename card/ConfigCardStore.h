#pragma once
// The card side of the Device Settings dialogs: the four configuration blocks, the card's
// config.bin path, finding the card, reading the file into the image and working record,
// and the checks, completion and writing of Save. Nothing here shows anything: every
// operation returns what happened and which text the dialog should show.

#include "card/AviConfigImage.h"
#include "card/AviConfigRecord.h"
#include "card/CardFileCall.h"
#include "card/CardVolume.h"
#include "card/ConfigDefaults.h"
#include "card/ConfigFileWriter.h"
#include "card/ConfigStringId.h"
#include "card/Mp4ConfigImage.h"
#include "card/Mp4ConfigRecord.h"
#include "card/Mp4ConfigRecordV2.h"
#include "card/RemovableDrive.h"
#include "platform/RecorderTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

enum class ConfigReadError {
    None,
    NoPath, // no card path is known
    OpenFailed,
    WrongSize, // the file is shorter or longer than the family's image
    WrongModel, // the file's model code belongs to another recorder model
    NotAnswering, // the card did not answer (CardFileCall): nothing was read
};

// What Save reads from the pages before it completes the image.
struct ConfigSaveInput {
    std::array<QString, 3> drivingThresholds; // edits 3206-3208, used when the level is Customize
    std::array<QString, 3> parkingThresholds; // edits 3226-3228
    QString plate; // edit 3240
    QString wifiSsid; // edit 3451 of the Additional page, for the models whose Save checks it
    QString wifiPassword; // edit 3452
    std::uint32_t frontMotionMask = 0; // StoreMotionAreas of the motion or parking page
    std::uint32_t rearMotionMask = 0;
};

// The outcome of the checks. On failure nothing is written and the dialog stays open.
struct ConfigSaveCheck {
    bool ok = true;
    ConfigStringId stringId = ConfigStringNone; // the warning to show
    bool fromUiTextTable = false; // driving 239 and share 317 come from the UI text table
    int editId = 0; // the threshold edit whose text becomes editText
    QString editText;
    std::uint32_t shareMinimum = 0; // the %d of text 317
};

struct ConfigSaveTarget {
    QString path; // where to write; empty with askUser when the user must choose
    bool askUser = false;
};

// Save, as a dialog runs it:
//   check = CheckAndCompleteImage(input)   -> on !ok show check.stringId (and rewrite editId)
//   target = ResolveSaveTarget()           -> askUser: a save-file dialog (Cancel: no path)
//   (release the log page's records; the older family writes image offset 404 to external.bin,
//    even when the user cancelled the file dialog)
//   no path: stop here, the dialog stays open
//   result = WriteImage(path)              -> Failed: string 312 when writeProtected, the
//                                             card-gone text when cardGone, else
//                                             result.errorText, and stay open; StillHeld or
//                                             KeptBack: the card holds the save (the dialog
//                                             stays, not saved, until it ends)
class ConfigCardStore {
public:
    using DriveSource = std::function<QList<RemovableDrive>()>;
    using DriveLabeler = std::function<int(const RemovableDrive&)>; // 0 or an errno value

    ConfigCardStore(RecorderModel model, UiLanguage language, const QByteArray& defaultWifiPassword);
    ConfigCardStore(RecorderModel model, UiLanguage language, const QByteArray& defaultWifiPassword,
        ConfigDialogKind kind);

    // Tests and the formatter use other drives than the system's.
    void SetDriveSource(DriveSource source) { m_driveSource = std::move(source); }
    void SetDriveLabeler(DriveLabeler labeler) { m_driveLabeler = std::move(labeler); }
    // How Save writes the file (default: WriteConfigFile) and asks the card again should the
    // card hold the write (default: CardFileCall's look at the file). Tests hold the card.
    void SetSaveWrite(CardFileCall::ReplaceWrite write, CAbandonableWorker::Call askAgain)
    {
        m_saveWrite = std::move(write);
        m_askAgain = std::move(askAgain);
    }

    RecorderModel Model() const { return m_model; }
    ConfigDialogKind Kind() const { return m_kind; }
    bool IsNewerFamily() const { return IsMp4Family(m_model); }
    ConfigImage& CurrentImage();
    const ConfigImage& CurrentImage() const;

    // The current family's defaults (image and working record) and conversion.
    void ResetImage(bool keepUserValues);
    void ResetRecord(bool keepUserValues);
    void ImageToRecord();

    // What the dialog does when it opens: the family's defaults (nothing kept), then the card's
    // file when one is found and reads cleanly. Returns whether the card's file was loaded.
    bool Open();
    // The Initialize button: looks for the card again without reading it, resets the family's
    // image and record keeping the user's values exactly when a card is known, and converts
    // the image into the record. Returns whether a card is known.
    bool Initialize();
    // Whether the current image holds a file read from the card (not only defaults).
    bool ImageReadFromCard() const { return m_imageReadFromCard; }

    // Looks for the first removable drive whose root holds a config.bin of the family's size,
    // labels it "TAVO" when it has another label (a failure is printed and ignored), and
    // remembers the path and the volume of the drive's root; a path found earlier is kept when
    // none is found now. With load the file is read: a failed read keeps the defaults, clears
    // the path and returns false. Every look at a drive runs within CardTimeLimits::kCardFileRead
    // (CardFileCall): when no card is found and a drive did not answer, LastReadError is
    // NotAnswering; when one held a config.bin of another size, WrongSize.
    bool FindConfigCard(bool load);
    // Reads the file at the config path, within kCardFileRead. Only a complete file with the
    // right model code reaches the image, which is then converted into the working record.
    bool ReadConfigFile();
    ConfigReadError LastReadError() const { return m_lastReadError; }
    static QString ReadErrorText(ConfigReadError error);

    QString ConfigPath() const { return m_configPath; }
    // The path and the volume its folder is on now.
    void SetConfigPath(const QString& path);
    // Save to the drive whose root is given, from now on (the private save-to-drive message).
    void SetConfigDrive(const QString& root);
    // The folder of the config path, on the volume it was on when the path was set.
    const CardVolume& ConfigVolume() const { return m_configVolume; }

    // Save, steps that need no window: the checks and the completion of the image.
    ConfigSaveCheck CheckAndCompleteImage(const ConfigSaveInput& input);
    // Where Save writes: the config path, else the only removable drive, else the first
    // labelled "TAVO"; else the user is asked. The config path is not changed.
    ConfigSaveTarget ResolveSaveTarget() const;
    // Writes the current image whole, within CardTimeLimits::kCardFileWrite (CardFileCall::
    // Replace); on failure, or when the card does not answer, the old file is intact; when the
    // card holds the write in its rename, it ends when the card answers (StillHeld). The
    // config path is written only while its folder is still on the card's volume: a card
    // unmounted since it was found gives cardGone and nothing is written.
    CardFileCall::Replaced WriteImage(const QString& path) const;

    // The configuration blocks that the pages edit (all start zeroed).
    AviConfigImage aviConfigImage;
    AviConfigRecord aviConfigRecord;
    Mp4ConfigImage mp4ConfigImage;
    Mp4ConfigRecord mp4ConfigRecord; // template-130 dialog
    Mp4ConfigRecordV2 mp4ConfigRecordV2; // template-137 dialog

private:
    ConfigDefaultsInput DefaultsInput() const;
    QList<RemovableDrive> Drives() const;

    RecorderModel m_model;
    UiLanguage m_language;
    QByteArray m_defaultWifiPassword;
    ConfigDialogKind m_kind;
    QString m_configPath;
    CardVolume m_configVolume;
    ConfigReadError m_lastReadError = ConfigReadError::None;
    bool m_imageReadFromCard = false;
    DriveSource m_driveSource;
    DriveLabeler m_driveLabeler;
    CardFileCall::ReplaceWrite m_saveWrite = WriteConfigFile;
    CAbandonableWorker::Call m_askAgain;
};
