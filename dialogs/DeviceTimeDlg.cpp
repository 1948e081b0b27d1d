#include "dialogs/DeviceTimeDlg.h"

#include "app/DialogStartFolder.h"
#include "app/FileDialog.h"
#include "app/FolderAnswers.h"
#include "app/HeldSaveNotice.h"
#include "app/ResourceManager.h"
#include "app/StringTable.h"
#include "card/CardFileCall.h"
#include "card/RemovableDrives.h"
#include "card/TimeSetFile.h"
#include "dialogs/TimeSetSave.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <chrono>
#include <optional>

namespace {
constexpr int IDC_DATE_PICKER = 3800;
constexpr int IDC_TIME_PICKER = 3801;
constexpr int IDS_TIME_SETTINGS = 271;
constexpr int IDS_WRITE_PROTECTED = 312;

// How long the dialog waits for a card: to tell whether a root holds the clock file (all
// roots at once), and for the few requests of writing it.
constexpr std::chrono::milliseconds kFindLimit = CardTimeLimits::kFolderCheck;
constexpr std::chrono::milliseconds kWriteLimit = CardTimeLimits::kDeviceTimeWrite;

// The clock file on the first root that holds it, in root order; a root whose card does not
// answer in time holds none.
QString FirstAnsweringTimeSetFile(const QStringList& roots)
{
    std::vector<FolderQuestion> questions;
    for (const QString& root : roots)
        questions.push_back({QDir(root).filePath(TimeSetFile::FileName()), FolderQuestion::Ask::File});
    const std::vector<bool> found = FoldersThatAnswer(questions, kFindLimit);
    for (std::size_t i = 0; i < questions.size(); ++i)
        if (found[i])
            return questions[i].path;
    return QString();
}

// The root, among the drives' roots, of the card that folder lies on: the one holding it by its
// path, else the one on the same card (a folder reached through a link, ~/dashcam/DCIM); empty
// when it lies on none of them.
QString CardRootOf(const QString& folder, const QStringList& roots)
{
    QString holding;
    for (const QString& root : roots) {
        const QString clean = QDir::cleanPath(root);
        if ((folder == clean || folder.startsWith(clean == QLatin1String("/") ? clean : clean + QLatin1Char('/')))
            && clean.size() > holding.size())
            holding = clean;
    }
    if (!holding.isEmpty())
        return holding;
    const CCardState::Card card = CCardState::CardOf(QFile::encodeName(folder).toStdString());
    for (const QString& root : roots)
        if (CCardState::CardOf(QFile::encodeName(QDir::cleanPath(root)).toStdString()) == card)
            return QDir::cleanPath(root);
    return QString();
}
} // namespace

CDeviceTimeDlg::CDeviceTimeDlg()
    : TemplateDialog(DeviceTimeTemplate())
{
    driveRoots = [] {
        QStringList roots;
        GetRemovableDriveRoots(roots);
        return roots;
    };
    chooseSaveFile = [this](QWidget* owner) { return RunSaveFileDialog(owner, driveRoots ? driveRoots() : QStringList()); };
    writeTimeSet = &TimeSetFile::ReplaceFile;
}

CDeviceTimeDlg::~CDeviceTimeDlg() = default;

DialogTemplate CDeviceTimeDlg::DeviceTimeTemplate()
{
    DialogTemplate t;
    t.id = 131;
    t.caption = QStringLiteral("Device Time");
    t.cx = 150;
    t.cy = 66;
    t.controls = {
        {IDC_DATE_PICKER, ControlKind::DateTimePicker, {10, 10, 130, 14}, DlgStyle::RightText, QString(), {}},
        {IDC_TIME_PICKER, ControlKind::DateTimePicker, {10, 28, 130, 14}, DlgStyle::RightText, QString(), {}},
        {IDOK, ControlKind::DefPushButton, {36, 47, 50, 14}, DlgStyle::None, QStringLiteral("Save(&S)"), {}},
        {IDCANCEL, ControlKind::PushButton, {90, 47, 50, 14}, DlgStyle::None, QStringLiteral("Cancel(&C)"), {}},
    };
    return t;
}

bool CDeviceTimeDlg::OnInitDialog()
{
    // The pickers start at the current local date and time.
    const QDateTime now = QDateTime::currentDateTime();
    m_datePicker = Item<QDateTimeEdit>(IDC_DATE_PICKER);
    m_timePicker = Item<QDateTimeEdit>(IDC_TIME_PICKER);
    if (m_datePicker) {
        m_datePicker->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
        m_datePicker->setCalendarPopup(true);
        m_datePicker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_datePicker->setDateTime(now);
    }
    if (m_timePicker) {
        // The recorder's clock file holds the hour 0-23; the picker shows it the same way.
        m_timePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        m_timePicker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_timePicker->setDateTime(now);
    }
    FindTimeSetFile();
    UpdateCaption();
    return false;
}

void CDeviceTimeDlg::FindTimeSetFile()
{
    m_timeSetPath = FirstAnsweringTimeSetFile(driveRoots ? driveRoots() : QStringList());
    m_timeSetCard = m_timeSetPath.isEmpty() ? CardVolume() : CardVolume::Of(QFileInfo(m_timeSetPath).absolutePath());
}

void CDeviceTimeDlg::UpdateCaption()
{
    if (!m_timeSetPath.isEmpty())
        setWindowTitle(GetText(IDS_TIME_SETTINGS) + QStringLiteral(" - ") + m_timeSetPath);
}

bool CDeviceTimeDlg::OnCommand(int id, int notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return TemplateDialog::OnCommand(id, notifyCode);
    if (id == IDOK) {
        OnSave();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return TemplateDialog::OnCommand(id, notifyCode);
}

QString CDeviceTimeDlg::RunSaveFileDialog(QWidget* owner, const QStringList& roots)
{
    // The recorder reads the clock file from its card's root only: the file is proposed there,
    // not in the folder last opened (DCIM, say), which stays the next choice.
    const QString opened = DialogStartFolder();
    QStringList starts {opened};
    if (const QString root = CardRootOf(opened, roots); !root.isEmpty())
        starts.prepend(root);
    CFileDialog dialog(owner, starts);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters({QStringLiteral("Config Files (*.cfg)"), QStringLiteral("All Files (*.*)")});
    dialog->setDefaultSuffix(QStringLiteral("cfg"));
    dialog->selectFile(TimeSetFile::FileName());
    return dialog.Run();
}

void CDeviceTimeDlg::OnSave()
{
    const QDate date = m_datePicker ? m_datePicker->date() : QDate::currentDate();
    const QTime time = m_timePicker ? m_timePicker->time() : QTime::currentTime();

    // A path chosen here is used for this save only.
    QString target = m_timeSetPath;
    if (target.isEmpty() && chooseSaveFile)
        target = chooseSaveFile(QApplication::activeWindow() ? QApplication::activeWindow() : this);
    if (target.isEmpty())
        return;
    // The check that the card is still there and the write wait on the card, so they run on a
    // worker: a card that stopped answering is told, and the dialog stays.
    const TimeSetSave::Outcome outcome = TimeSetSave::Run(target,
        m_timeSetPath.isEmpty() ? std::nullopt : std::optional(m_timeSetCard), TimeSetFile::FormatText(date, time),
        kWriteLimit, writeTimeSet, askCardAgain);
    switch (outcome.ending) {
    case TimeSetSave::Ending::Saved:
        EndDialog(IDOK);
        return;
    case TimeSetSave::Ending::StillHeld:
        // The clock is not set until the card answers: the dialog stays, and the user hears how
        // the save ended.
        TellCardHoldsSave(this, target, outcome.held);
        return;
    case TimeSetSave::Ending::KeptBack:
        // Nothing was written: the dialog stays with the time picked, to be saved again.
        TellSaveKeptBack(this);
        return;
    case TimeSetSave::Ending::NotAnswering:
        ShowMessageBox(this, GetText(kCardNotAnsweringText), MB_OK | MB_ICONERROR);
        return;
    case TimeSetSave::Ending::CardGone:
        ShowMessageBox(this, CardGoneMessage(GetText(kCardGoneText), m_timeSetCard), MB_OK | MB_ICONERROR);
        return;
    case TimeSetSave::Ending::WriteProtected:
        ShowMessageBox(this, LoadOwnString(IDS_WRITE_PROTECTED).left(1024), MB_OK | MB_ICONERROR, QStringLiteral("Error"));
        return;
    case TimeSetSave::Ending::Failed:
        // The clock was not set: say so and keep the dialog open for another try.
        ShowMessageBox(this, QStringLiteral("The time could not be saved to %1.\r\n\r\n%2").arg(target, outcome.error),
            MB_OK | MB_ICONERROR);
        return;
    }
}

void CDeviceTimeDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}
