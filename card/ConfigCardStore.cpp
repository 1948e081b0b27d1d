/*
 * Finds the card, reads its config.bin, and checks and writes the Device Settings image.
 * FindConfigCard looks at each removable drive for a config.bin of the current family's image
 * size, then remembers its path and that folder's volume. ReadConfigFile fills the family's image
 * and converts it into the working record. Save runs CheckAndCompleteImage, which stores the page
 * inputs, model code and checksum, then ResolveSaveTarget, then WriteImage. Every touch of a card
 * runs through CardFileCall within a CardTimeLimits limit, so a silent card shows up as
 * NotAnswering and does not block. m_lastReadError keeps the last failure for ReadErrorText.
 */
#include "card/ConfigCardStore.h"

#include "card/ConfigConversion.h"
#include "card/ConfigField.h"
#include "card/ConfigModelCode.h"
#include "card/ConfigSaveChecks.h"
#include "card/FatVolumeLabel.h"
#include "card/RemovableDrives.h"
#include "card/WifiTexts.h"
#include "platform/CardTimeLimits.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>

namespace {

const QString kConfigFileName = QStringLiteral("config.bin");
const QString kCardLabel = QStringLiteral("TAVO");

// The default DriveLabeler writes kCardLabel as the FAT label of the drive's device and returns 0
// or an errno value, which FindConfigCard prints on failure.
int LabelWithFat(const RemovableDrive& drive)
{
    return FatVolumeLabel::Write(drive.device, kCardLabel.toLatin1());
}

} // namespace

ConfigCardStore::ConfigCardStore(RecorderModel model, UiLanguage language, const QByteArray& defaultWifiPassword)
    : ConfigCardStore(model, language, defaultWifiPassword, ConfigDialogKindFor(model))
{
}

ConfigCardStore::ConfigCardStore(RecorderModel model, UiLanguage language, const QByteArray& defaultWifiPassword,
    ConfigDialogKind kind)
    : m_model(model)
    , m_language(language)
    , m_defaultWifiPassword(defaultWifiPassword)
    , m_kind(kind)
    , m_driveLabeler(LabelWithFat)
{
}

ConfigImage& ConfigCardStore::CurrentImage()
{
    // The static_cast gives both branches of the conditional the common base type; the family
    // alone decides which image is current.
    return IsNewerFamily() ? static_cast<ConfigImage&>(mp4ConfigImage) : aviConfigImage;
}

const ConfigImage& ConfigCardStore::CurrentImage() const
{
    return IsNewerFamily() ? static_cast<const ConfigImage&>(mp4ConfigImage) : aviConfigImage;
}

ConfigDefaultsInput ConfigCardStore::DefaultsInput() const
{
    return { m_model, m_language, m_kind, m_defaultWifiPassword };
}

bool ConfigCardStore::Open()
{
    // Open keeps no user values, so a card that is missing or unreadable leaves the family's plain
    // defaults in the image and record.
    ResetImage(false);
    ResetRecord(false);
    return FindConfigCard(true);
}

bool ConfigCardStore::Initialize()
{
    // A card found earlier still counts when no drive is listed now: the dialog knows its path,
    // so the user's values are kept rather than lost to a card reader that went away.
    const bool found = FindConfigCard(false) || !m_configPath.isEmpty();
    ResetImage(found);
    ResetRecord(found);
    // The reset image is converted at once, so the record shows the same values the image holds.
    ImageToRecord();
    return found;
}

void ConfigCardStore::ResetImage(bool keepUserValues)
{
    // The image holds defaults again, so ImageReadFromCard must be false until the next successful
    // read.
    m_imageReadFromCard = false;
    if (IsNewerFamily())
        ResetMp4ConfigImage(mp4ConfigImage, DefaultsInput(), keepUserValues);
    else
        ResetAviConfigImage(aviConfigImage, DefaultsInput(), keepUserValues);
}

void ConfigCardStore::ResetRecord(bool keepUserValues)
{
    // The same three-way choice (AVI record, V2 record for Template137, otherwise the MP4 record)
    // appears in ImageToRecord and CheckAndCompleteImage and must stay in step.
    if (!IsNewerFamily())
        ResetAviConfigRecord(aviConfigRecord, DefaultsInput(), keepUserValues);
    else if (m_kind == ConfigDialogKind::Template137)
        ResetMp4ConfigRecord(mp4ConfigRecordV2, DefaultsInput(), keepUserValues);
    else
        ResetMp4ConfigRecord(mp4ConfigRecord, DefaultsInput(), keepUserValues);
}

void ConfigCardStore::ImageToRecord()
{
    if (!IsNewerFamily())
        AviImageToRecord(aviConfigImage, aviConfigRecord, m_model);
    else if (m_kind == ConfigDialogKind::Template137)
        Mp4ImageToRecord(mp4ConfigImage, mp4ConfigRecordV2, m_model);
    else
        Mp4ImageToRecord(mp4ConfigImage, mp4ConfigRecord, m_model);
}

QList<RemovableDrive> ConfigCardStore::Drives() const
{
    // An injected source replaces the system's drive list completely.
    if (m_driveSource)
        return m_driveSource();
    QList<RemovableDrive> drives;
    GetRemovableDrives(drives);
    return drives;
}

bool ConfigCardStore::FindConfigCard(bool load)
{
    // Without a model there is no layout to look for, and a found card would be relabelled.
    if (m_model < 0)
        return false;
    const QList<RemovableDrive> drives = Drives();
    if (drives.isEmpty())
        return false;
    const qint64 expectedSize = CurrentImage().Size();
    bool drivesAnswered = true;
    bool otherSizeSeen = false;
    for (const RemovableDrive& drive : drives) {
        const QString candidate = drive.root + kConfigFileName;
        // The lambda gives -1 for a missing path or a non-file, and Ask gives nullopt when the
        // drive does not answer in time. The lambda holds its own copy of the path because it may
        // run after this method has returned.
        const std::optional<qint64> size = CardFileCall::Ask<qint64>(candidate, CardTimeLimits::kCardFileRead, [candidate] {
            const QFileInfo file(candidate);
            return file.isFile() ? file.size() : qint64(-1);
        });
        // Example: the first drive is silent and the second holds a config.bin of the wrong size.
        // drivesAnswered becomes false and otherSizeSeen true, and NotAnswering takes precedence
        // over WrongSize below.
        drivesAnswered = drivesAnswered && size.has_value();
        otherSizeSeen = otherSizeSeen || (size && *size >= 0 && *size != expectedSize);
        // An empty optional never equals expectedSize, so a silent drive is skipped just like a
        // missing file.
        if (size != expectedSize)
            continue;
        // A relabel that fails or times out, which counts as ETIMEDOUT, is only printed. The card
        // is used anyway.
        if (drive.label != kCardLabel && m_driveLabeler) {
            const std::optional<int> err = CardFileCall::Ask<int>(drive.root, CardTimeLimits::kCardFileRead,
                [labeler = m_driveLabeler, drive] { return labeler(drive); });
            if (err.value_or(ETIMEDOUT) != 0)
                PrintSystemError(QStringLiteral("Could not label volume!"), err.value_or(ETIMEDOUT));
        }
        // The first matching drive wins. SetConfigPath also records the volume that WriteImage
        // checks later.
        SetConfigPath(candidate);
        break;
    }
    // A path found earlier survives a search that finds nothing, so only an empty path counts as
    // failure here.
    if (m_configPath.isEmpty()) {
        m_lastReadError = !drivesAnswered ? ConfigReadError::NotAnswering
            : otherSizeSeen               ? ConfigReadError::WrongSize
                                          : ConfigReadError::NoPath;
        return false;
    }
    if (!load)
        return true;
    if (ReadConfigFile())
        return true;
    // A failed load clears the path and the volume. m_lastReadError keeps ReadConfigFile's reason.
    SetConfigPath(QString());
    return false;
}

bool ConfigCardStore::ReadConfigFile()
{
    m_lastReadError = ConfigReadError::None;
    if (m_configPath.isEmpty()) {
        m_lastReadError = ConfigReadError::NoPath;
        return false;
    }
    ConfigImage& image = CurrentImage();
    struct Read {
        bool opened = false;
        QByteArray bytes;
    };
    // One byte more than the image: a file that grew since it was found is not the image.
    const std::optional<Read> read = CardFileCall::Ask<Read>(m_configPath, CardTimeLimits::kCardFileRead,
        [path = m_configPath, size = image.Size() + 1] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return Read {};
            return Read {true, file.read(size)};
        });
    if (!read) {
        m_lastReadError = ConfigReadError::NotAnswering;
        return false;
    }
    if (!read->opened) {
        m_lastReadError = ConfigReadError::OpenFailed;
        return false;
    }
    const QByteArray& bytes = read->bytes;
    if (bytes.size() != image.Size()) {
        m_lastReadError = ConfigReadError::WrongSize;
        return false;
    }
    // Only the newer family carries a model code, a little-endian 32-bit word at
    // ConfigField::ModelCode. A required code of 0 accepts any file.
    if (IsNewerFamily()) {
        const std::uint32_t required = RequiredConfigModelCode(m_model, m_kind);
        const auto code = qFromLittleEndian<quint32>(bytes.constData() + ConfigField::ModelCode);
        if (required != 0 && code != required) {
            m_lastReadError = ConfigReadError::WrongModel;
            return false;
        }
    }
    // The image is replaced only after every check passes, so a rejected file leaves the previous
    // image and record untouched.
    image.SetBytes(bytes);
    m_imageReadFromCard = true;
    ImageToRecord();
    return true;
}

QString ConfigCardStore::ReadErrorText(ConfigReadError error)
{
    switch (error) {
    case ConfigReadError::None: return {};
    case ConfigReadError::NoPath: return QStringLiteral("No recorder card was found.");
    case ConfigReadError::OpenFailed: return QStringLiteral("The settings file on the card cannot be opened.");
    case ConfigReadError::WrongSize:
        return QStringLiteral("The settings file on the card is incomplete; the default settings are shown.");
    case ConfigReadError::WrongModel:
        return QStringLiteral("The settings file on the card belongs to another recorder model; the default settings are shown.");
    case ConfigReadError::NotAnswering: return QStringLiteral("The SD card does not answer.");
    }
    // This covers a value outside the enumerators, which the switch does not handle.
    return {};
}

void ConfigCardStore::SetConfigPath(const QString& path)
{
    m_configPath = path;
    // An empty path records nothing, so StillThere is false. Otherwise the volume recorded is that
    // of the file's folder, not of the file.
    m_configVolume = path.isEmpty() ? CardVolume() : CardVolume::Of(QFileInfo(path).absolutePath());
}

void ConfigCardStore::SetConfigDrive(const QString& root)
{
    // Example: "/media/sd" and "/media/sd/" both give "/media/sd/config.bin".
    SetConfigPath(root.endsWith(QLatin1Char('/')) ? root + kConfigFileName : root + QLatin1Char('/') + kConfigFileName);
}

ConfigSaveCheck ConfigCardStore::CheckAndCompleteImage(const ConfigSaveInput& input)
{
    using namespace ConfigField;
    ConfigImage& image = CurrentImage();
    const ConfigRecordBase& record = !IsNewerFamily() ? static_cast<const ConfigRecordBase&>(aviConfigRecord)
        : m_kind == ConfigDialogKind::Template137     ? static_cast<const ConfigRecordBase&>(mp4ConfigRecordV2)
                                                      : static_cast<const ConfigRecordBase&>(mp4ConfigRecord);
    ConfigSaveCheck check;

    struct Thresholds {
        std::int32_t level;
        const std::array<QString, 3>& texts;
        int offsetX;
        int firstEdit;
        bool fromUiTextTable;
    };
    // Driving is checked before parking, and the first failing axis stops the checks. For example,
    // a failing parking axis 1 gives editId 3226 + 1 = 3227.
    const Thresholds groups[2] = {
        { record.drivingImpactLevel, input.drivingThresholds, DrivingImpactX, 3206, true },
        { record.parkingImpactLevel, input.parkingThresholds, ParkingImpactX, 3226, false },
    };
    for (const Thresholds& g : groups) {
        // A preset level stores nothing here, so the image's thresholds are left as they are.
        if (g.level != ImpactLevelCustomize)
            continue;
        const ImpactThresholdCheck t = StoreImpactThresholds(image, g.offsetX, g.texts);
        if (t.failedAxis >= 0) {
            check.ok = false;
            check.stringId = ConfigStringImpactRange;
            check.fromUiTextTable = g.fromUiTextTable;
            check.editId = g.firstEdit + t.failedAxis;
            check.editText = t.shownText;
            return check;
        }
    }

    // A non-zero string id from StorePlate means the plate was rejected.
    if (const ConfigStringId plate = StorePlate(image, input.plate)) {
        check.ok = false;
        check.stringId = plate;
        return check;
    }

    if (SaveChecksWifiTexts(m_model, m_kind)) {
        // The password is stored and checked only after the SSID passes, so at most one Wi-Fi
        // warning is reported.
        ConfigStringId wifi = StoreWifiSsid(image, input.wifiSsid);
        if (!wifi)
            wifi = StoreWifiPassword(image, input.wifiPassword);
        if (wifi) {
            check.ok = false;
            check.stringId = wifi;
            return check;
        }
    }

    if (!RecordingSharesValid(image, m_model, m_kind)) {
        check.ok = false;
        check.stringId = ConfigStringShareMinimum;
        check.fromUiTextTable = true;
        check.shareMinimum = RecordingShareRule(m_model, m_kind).minimum;
        return check;
    }

    // The masks and model code are stored only after every check passes. The checksum runs last,
    // so it sees every value stored above.
    StoreMotionAreaMasks(image, input.frontMotionMask, input.rearMotionMask);
    if (IsNewerFamily())
        StampModelCode(image, m_model);
    ComputeConfigChecksum(image, image.WordCount());
    return check;
}

ConfigSaveTarget ConfigCardStore::ResolveSaveTarget() const
{
    // A known config path wins, and the caller cannot change it here.
    if (!m_configPath.isEmpty())
        return { m_configPath, false };
    const QList<RemovableDrive> drives = Drives();
    // A single drive is taken whatever its label, and whether or not it already holds a
    // config.bin.
    if (drives.size() == 1)
        return { drives.first().root + kConfigFileName, false };
    for (const RemovableDrive& drive : drives)
        if (drive.label == kCardLabel)
            return { drive.root + kConfigFileName, false };
    return { QString(), true };
}

CardFileCall::Replaced ConfigCardStore::WriteImage(const QString& path) const
{
    // Only a save to the remembered config path passes the card's volume for the cardGone check. A
    // path the user picked is written without it.
    const bool toCard = !m_configPath.isEmpty() && path == m_configPath;
    return CardFileCall::Replace(path, CurrentImage().Bytes(), CardTimeLimits::kCardFileWrite,
        toCard ? std::optional<CardVolume>(m_configVolume) : std::nullopt, m_saveWrite, m_askAgain);
}
