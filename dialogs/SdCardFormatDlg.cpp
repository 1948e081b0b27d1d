/*
 * Runs the card format dialog. OnInitDialog measures the volume on the card's worker and fills the
 * two read-only combos. Start leads to StartFormat, which checks the device, asks through
 * ConfirmErase, copies the card's settings file off with BackUpConfigFile, unmounts a mounted
 * block device, formats and labels, then lets OfferBackupBack write the copy into the new root.
 * m_volumeAnswer is set once at init and gates the later steps, and m_backupPath links the backup
 * to the offer to restore it. Card reads go through CardFileCall::Ask, and an empty answer is
 * reported as the card not answering.
 */
#include "dialogs/SdCardFormatDlg.h"

#include "app/ResourceManager.h"
#include "app/StringTable.h"
#include "card/CardFileCall.h"
#include "card/Fat32Formatter.h"
#include "card/FatVolumeLabel.h"
#include "platform/CardTimeLimits.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// OnInitDialog sets the skin font by counting from 3802 through 3807, so these six ids must stay
// consecutive; a control whose id lies outside that run keeps the default font.
constexpr int IDC_FORMATTING_TEXT = 3802;
constexpr int IDC_FORMAT_PROGRESS = 3803;
constexpr int IDC_ALLOCATION_UNIT = 3804;
constexpr int IDC_FILE_SYSTEM = 3805;
constexpr int IDC_FILE_SYSTEM_TEXT = 3806;
constexpr int IDC_ALLOCATION_UNIT_TEXT = 3807;
constexpr int IDS_FORMAT_FAILED = 309;
constexpr int IDS_FORMAT_COMPLETE = 310;
constexpr int IDS_FORMAT_HINT = 311;

// Used both as the window caption and as the title of every message box the dialog shows.
const QString kCaption = QStringLiteral("SD Card Format");
const QByteArray kCardLabel = QByteArrayLiteral("TAVO");

// What the dialog learns of its card before it shows: the volume's size (-1 when it cannot be
// opened) and whether its boot sector says FAT32.
struct VolumeLook {
    // Stays -1 both when the volume path is empty and when VolumeSize cannot read it, which
    // OnInitDialog turns into CardAnswer::Failed.
    std::int64_t size = -1;
    bool fat32 = false;
};

// Reads the first 512 bytes and compares the eight-byte file system type text that a FAT32 boot
// sector carries at offset 82; an unopenable volume, a short read or any other text counts as not
// FAT32.
bool BootSectorSaysFat32(const QString& volume)
{
    QFile f(volume);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray boot = f.read(512);
    return boot.size() == 512 && boot.mid(82, 8) == "FAT32   ";
}

} // namespace

CSdCardFormatDlg::CSdCardFormatDlg()
    : TemplateDialog(SdCardFormatTemplate())
{
    backupFolder = &CSdCardFormatDlg::DefaultBackupFolder;
    unmountDevice = &CSdCardFormatDlg::UnmountWithSystemTools;
}

CSdCardFormatDlg::~CSdCardFormatDlg() = default;

DialogTemplate CSdCardFormatDlg::SdCardFormatTemplate()
{
    DialogTemplate t;
    t.id = 134;
    t.caption = kCaption;
    t.cx = 203;
    t.cy = 80;
    t.controls = {
        {IDC_FILE_SYSTEM_TEXT, ControlKind::Text, {10, 12, 80, 8}, DlgStyle::None, QStringLiteral("File System :"), {}},
        {IDC_FILE_SYSTEM, ControlKind::ComboBox, {95, 10, 98, 60}, DlgStyle::DropDownList, QString(), {}},
        {IDC_ALLOCATION_UNIT_TEXT, ControlKind::Text, {10, 30, 80, 8}, DlgStyle::None, QStringLiteral("Allocation unit size  :"), {}},
        {IDC_ALLOCATION_UNIT, ControlKind::ComboBox, {95, 28, 98, 60}, DlgStyle::DropDownList, QString(), {}},
        {IDC_FORMATTING_TEXT, ControlKind::Text, {10, 46, 50, 8}, DlgStyle::Hidden, QStringLiteral("Formatting"), {}},
        {IDC_FORMAT_PROGRESS, ControlKind::Progress, {60, 45, 133, 10}, DlgStyle::Hidden | DlgStyle::Disabled, QString(), {}},
        {IDOK, ControlKind::DefPushButton, {89, 60, 50, 14}, DlgStyle::None, QStringLiteral("Start"), {}},
        {IDCANCEL, ControlKind::PushButton, {143, 60, 50, 14}, DlgStyle::None, QStringLiteral("Close"), {}},
    };
    return t;
}

void CSdCardFormatDlg::PrepareForDrive(const QString& drivePath, const QString& volumePath)
{
    m_drivePath = drivePath;
    m_volumePath = volumePath;
}

int CSdCardFormatDlg::DoModalForDrive(const QString& path)
{
    PrepareForDrive(path, Fat32Device::DeviceForPath(path, systemView));
    return DoModal(QApplication::activeWindow());
}

bool CSdCardFormatDlg::OnInitDialog()
{
    if (QFont* font = GetFont(SKINFONT_DEFAULT)) {
        for (int id = IDC_FORMATTING_TEXT; id <= IDC_ALLOCATION_UNIT_TEXT; ++id) {
            if (QWidget* control = GetDlgItem(id))
                control->setFont(*font);
        }
    }
    m_fileSystemCombo = Item<QComboBox>(IDC_FILE_SYSTEM);
    m_allocationUnitCombo = Item<QComboBox>(IDC_ALLOCATION_UNIT);

    // An empty volume path skips the card call and yields a default look with size -1. Otherwise
    // the size is read first, and the boot sector only when the size could be read, both within
    // kCardFileRead.
    const std::optional<VolumeLook> look = m_volumePath.isEmpty() ? VolumeLook {}
        : CardFileCall::Ask<VolumeLook>(m_volumePath, CardTimeLimits::kCardFileRead, [volume = m_volumePath] {
              const std::int64_t size = Fat32Device::VolumeSize(volume);
              return VolumeLook {size, size >= 0 && BootSectorSaysFat32(volume)};
          });
    // No answer from Ask gives NotAnswering, a negative size gives Failed, and anything else gives
    // Answered; only Answered lets setup continue, and StartFormat checks the same value again.
    m_volumeAnswer = !look ? CardAnswer::NotAnswering : look->size < 0 ? CardAnswer::Failed : CardAnswer::Answered;
    if (m_volumeAnswer != CardAnswer::Answered) {
        TellUnavailable();
        return false;
    }
    // Cut to 80 characters; StartFormat puts it before refusal reasons and before format error
    // codes.
    m_errorText = LoadOwnString(IDS_FORMAT_FAILED).left(80);

    m_fileSystemCombo->clear();
    m_fileSystemCombo->addItem(m_fileSystemName);
    // FAT32 is the only entry, and it shows as selected only when the boot sector already says
    // FAT32; otherwise the combo shows no selection.
    m_fileSystemCombo->setCurrentIndex(look->fat32 ? 0 : -1);

    m_allocationUnit = Fat32Formatter::AllocationUnitFor(std::uint64_t(look->size));
    m_allocationUnitCombo->clear();
    m_allocationUnitCombo->addItem(Fat32Formatter::AllocationUnitText(m_allocationUnit));
    m_allocationUnitCombo->setCurrentIndex(0);
    return true;
}

bool CSdCardFormatDlg::OnCommand(int id, int notifyCode)
{
    if (notifyCode == BN_CLICKED && id == IDOK) {
        OnStart();
        return true;
    }
    if (notifyCode == BN_CLICKED && id == IDCANCEL) {
        OnClose();
        return true;
    }
    return TemplateDialog::OnCommand(id, notifyCode);
}

void CSdCardFormatDlg::OnClose()
{
    EndDialog(0);
}

void CSdCardFormatDlg::TellUnavailable()
{
    // NotAnswering gets the shared not-answering text. Failed gets the fixed unavailable text, and
    // that includes an empty volume path.
    const QString text = m_volumeAnswer == CardAnswer::NotAnswering ? GetText(kCardNotAnsweringText)
                                                                   : QStringLiteral("The selected drive is unavailable");
    ShowMessageBox(this, text, MB_OK | MB_ICONWARNING, kCaption);
}

void CSdCardFormatDlg::EnableButtons(bool enable)
{
    EnableDlgItem(IDOK, enable);
    EnableDlgItem(IDCANCEL, enable);
}

void CSdCardFormatDlg::OnStart()
{
    // Both buttons stay disabled for the whole of StartFormat, which runs its message boxes, card
    // calls and the format synchronously.
    EnableButtons(false);
    StartFormat();
    EnableButtons(true);
}

std::optional<QString> CSdCardFormatDlg::VolumeDescription() const
{
    struct Described {
        std::int64_t size = -1;
        std::optional<QByteArray> label;
    };
    // Size and label are read in one card call. nullopt means the card gave no answer, and
    // ConfirmErase then returns NotAnswering without asking.
    const std::optional<Described> volume = CardFileCall::Ask<Described>(m_volumePath, CardTimeLimits::kCardFileRead,
        [path = m_volumePath] { return Described {Fat32Device::VolumeSize(path), FatVolumeLabel::Read(path)}; });
    if (!volume)
        return std::nullopt;
    const std::optional<QByteArray>& label = volume->label;
    // A label Read that gives nothing reads as "no FAT volume", and an empty label reads as "no
    // label". An unlabelled 1073741824-byte volume is described as its path followed by "(1.0 GiB,
    // 1073741824 bytes, no label)".
    const QString labelText = !label ? QStringLiteral("no FAT volume")
        : label->isEmpty()           ? QStringLiteral("no label")
                                     : QStringLiteral("label \"%1\"").arg(QString::fromLatin1(*label));
    return QStringLiteral("%1 (%2, %3 bytes, %4)")
        .arg(m_volumePath, QLocale::c().formattedDataSize(volume->size, 1, QLocale::DataSizeIecFormat),
            QString::number(volume->size), labelText);
}

CardAnswer CSdCardFormatDlg::ConfirmErase()
{
    const std::optional<QString> description = VolumeDescription();
    if (!description)
        return CardAnswer::NotAnswering;
    const QString text = QStringLiteral(
        "All data on %1 will be erased.\r\n\r\nThe card will be formatted as FAT32 with %2 clusters and the label \"%3\".\r\n\r\nDo you want to continue?")
                             .arg(*description, Fat32Formatter::AllocationUnitText(m_allocationUnit), QString::fromLatin1(kCardLabel));
    // No is the default button, so Enter declines. Any answer other than Yes returns Failed, and
    // nothing is erased.
    return ShowMessageBox(this, text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, kCaption) == IDYES ? CardAnswer::Answered
                                                                                                 : CardAnswer::Failed;
}

QString CSdCardFormatDlg::DefaultBackupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavo/card-backups");
}

CardAnswer CSdCardFormatDlg::BackUpConfigFile()
{
    m_backupPath.clear();
    struct Kept {
        bool file = false;
        bool opened = false;
        QByteArray bytes;
        QString error;
    };
    // Only reading the file runs on the card's worker within the limit; the folder and the copy
    // are made locally afterwards. The error text is captured even when the file was not opened.
    const std::optional<Kept> kept = CardFileCall::Ask<Kept>(m_drivePath, CardTimeLimits::kCardFileRead, [path = m_drivePath] {
        Kept read;
        read.file = QFileInfo(path).isFile();
        QFile source(path);
        read.opened = read.file && source.open(QIODevice::ReadOnly);
        read.bytes = read.opened ? source.readAll() : QByteArray();
        read.error = source.errorString();
        return read;
    });
    if (!kept)
        return CardAnswer::NotAnswering;
    // m_backupPath stays empty here, so OfferBackupBack later has nothing to offer.
    if (!kept->file)
        return CardAnswer::Answered; // a drive root: nothing to keep
    QString error;
    const QString folder = backupFolder ? backupFolder() : DefaultBackupFolder();
    // The checks run in order: making the folder, limiting it to its owner, then whether the
    // card's file opened. The first one that fails supplies the error named in the question below.
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("The folder %1 cannot be made.").arg(folder);
    } else if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        error = QStringLiteral("The folder %1 cannot be made private.").arg(folder);
    } else if (!kept->opened) {
        error = kept->error;
    } else {
        const QByteArray& bytes = kept->bytes;
        // For config.bin the copy is named config-<yyyyMMdd-HHmmss>-<random>.bin. QTemporaryFile
        // replaces the six X, so two backups within one second do not collide.
        QTemporaryFile copy(folder + QStringLiteral("/%1-%2-XXXXXX.bin")
                                .arg(QFileInfo(m_drivePath).completeBaseName(), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
        // Otherwise the copy would be deleted when it goes out of scope; a failed write removes it
        // explicitly below.
        copy.setAutoRemove(false);
        // The copy counts only once every byte has been written, flushed and fsync'd, because the
        // card is about to be erased.
        if (copy.open() && copy.write(bytes) == bytes.size() && copy.flush() && ::fsync(copy.handle()) == 0) {
            m_backupPath = copy.fileName();
            return CardAnswer::Answered;
        }
        error = copy.errorString();
        copy.remove();
    }
    // Yes still formats, but with m_backupPath empty, so nothing is offered back afterwards; No,
    // the default button, returns Failed.
    const QString text = QStringLiteral("The card's %1 could not be backed up: %2\r\n\r\nFormat the card anyway?")
                             .arg(QFileInfo(m_drivePath).fileName(), error);
    return ShowMessageBox(this, text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, kCaption) == IDYES ? CardAnswer::Answered
                                                                                                 : CardAnswer::Failed;
}

bool CSdCardFormatDlg::UnmountWithSystemTools(const QString& device)
{
    QProcess process;
    // udisksctl is preferred when it is on PATH, with --no-user-interaction so that it fails
    // rather than prompting for authorisation; otherwise plain umount runs.
    if (!QStandardPaths::findExecutable(QStringLiteral("udisksctl")).isEmpty())
        process.start(QStringLiteral("udisksctl"), {QStringLiteral("unmount"), QStringLiteral("--no-user-interaction"), QStringLiteral("-b"), device});
    else
        process.start(QStringLiteral("umount"), {device});
    // Success requires the tool to finish within 30 seconds and exit normally with code 0.
    // StartFormat ignores the return value.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void CSdCardFormatDlg::StartFormat()
{
    if (m_volumeAnswer != CardAnswer::Answered) {
        // The volume could not be measured when the dialog opened: nothing to format.
        TellUnavailable();
        return;
    }
    Fat32DeviceNumber number;
    const bool block = Fat32Device::IsBlockDevice(m_volumePath, &number);
    if (block) {
        const QString reason = Fat32Device::RefusalReason(number, systemView);
        if (!reason.isEmpty()) {
            ShowMessageBox(this, m_errorText + QStringLiteral("\r\n\r\n") + reason, MB_OK | MB_ICONWARNING, kCaption);
            return;
        }
    }
    // A card that stops answering before anything is erased is told, and nothing is formatted.
    CardAnswer agreed = ConfirmErase();
    if (agreed == CardAnswer::Answered)
        agreed = BackUpConfigFile();
    if (agreed == CardAnswer::NotAnswering)
        ShowMessageBox(this, GetText(kCardNotAnsweringText), MB_OK | MB_ICONWARNING, kCaption);
    if (agreed != CardAnswer::Answered)
        return;
    if (block && !Fat32Device::MountPoint(number, systemView).isEmpty() && unmountDevice)
        unmountDevice(m_volumePath); // the formatter refuses the device if it stays mounted

    const int result = Fat32Device::FormatFat32Device(m_volumePath, m_allocationUnit, QByteArray(),
        Fat32Formatter::VolumeIdFromTime(QDateTime::currentDateTime()), {}, systemView);
    if (result != 0) {
        ShowMessageBox(this, QStringLiteral("%1 (%2)\r\n\r\n%3").arg(m_errorText).arg(result).arg(LoadOwnString(IDS_FORMAT_HINT).left(1024)),
            MB_OK | MB_ICONWARNING, kCaption);
        return;
    }
    QString labelError;
    // A failed label write is only printed to standard output; the format still counts as complete
    // and the success message follows.
    if (FatVolumeLabel::Write(m_volumePath, kCardLabel, &labelError) != 0)
        std::fprintf(stdout, "Could not label volume!: %s\n", labelError.toLocal8Bit().constData());
    ShowMessageBox(this, LoadOwnString(IDS_FORMAT_COMPLETE).left(256), MB_OK | MB_ICONINFORMATION, kCaption);
    OfferBackupBack();
    EndDialog(0);
}

void CSdCardFormatDlg::OfferBackupBack()
{
    if (m_backupPath.isEmpty())
        return;
    const QString name = QFileInfo(m_drivePath).fileName();
    const QString question = QStringLiteral("Put the card's former settings file (%1) back on the card?\r\n\r\nA copy stays in %2.")
                                 .arg(name, m_backupPath);
    if (ShowMessageBox(this, question, MB_YESNO | MB_ICONQUESTION, kCaption) != IDYES)
        return;

    QFile backup(m_backupPath);
    // rc carries the first failure along the chain: ENOENT when the backup cannot be opened, then
    // errno from opening the volume, then the geometry query, then the write into the fresh root.
    int rc = backup.open(QIODevice::ReadOnly) ? 0 : ENOENT;
    const QByteArray bytes = backup.readAll();
    const bool block = Fat32Device::IsBlockDevice(m_volumePath);
    // A block device is opened with O_EXCL, which on Linux fails while the device is mounted, so
    // the raw write is refused under a mounted file system.
    const int fd = rc ? -1 : ::open(QFile::encodeName(m_volumePath).constData(), O_RDWR | O_CLOEXEC | (block ? O_EXCL : 0));
    if (rc == 0 && fd < 0)
        rc = errno;
    if (fd >= 0) {
        Fat32Geometry geometry;
        rc = Fat32Device::QueryGeometry(fd, m_volumePath, &geometry, systemView);
        if (rc == 0)
            rc = Fat32Formatter::WriteFileIntoFreshRoot(fd, geometry, QFile::encodeName(name), bytes, QDateTime::currentDateTime());
        // An error from close replaces rc only when every earlier step succeeded, so the first
        // error is the one shown.
        if (::close(fd) != 0 && rc == 0)
            rc = errno;
    }
    if (rc != 0) {
        ShowMessageBox(this, QStringLiteral("%1 could not be put back on the card: %2\r\n\r\nA copy stays in %3.")
                                 .arg(name, QString::fromLocal8Bit(std::strerror(rc)), m_backupPath),
            MB_OK | MB_ICONWARNING, kCaption);
    }
}
