#pragma once
// The modal "Device Time" dialog (template 131): the user picks a date and a time, and Save
// writes them to the card's timeset.cfg (or, without one on any card, to a file the user
// chooses), from which the recorder sets its clock.

#include "card/CardFileCall.h"
#include "card/CardVolume.h"
#include "platform/AbandonableWorker.h"
#include "platform/ui/TemplateDialog.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDateTimeEdit;

class CDeviceTimeDlg : public TemplateDialog {
    Q_OBJECT
public:
    CDeviceTimeDlg();
    ~CDeviceTimeDlg() override;

    // Template 131.
    static DialogTemplate DeviceTimeTemplate();

    // The timeset.cfg found on a card when the dialog opened; empty when none.
    const QString& TimeSetPath() const { return m_timeSetPath; }

    // Where the search for the card starts (default: the removable drives) and how the user
    // names a file when no card holds one (default: a save-file dialog at the root of the card last
    // opened; empty = cancelled), and
    // how the file is written (default: TimeSetFile::ReplaceFile) and the card asked again after
    // a save it held (default: CardFileCall's look at the file). Tests replace them.
    std::function<QStringList()> driveRoots;
    std::function<QString(QWidget* owner)> chooseSaveFile;
    CardFileCall::ReplaceWrite writeTimeSet;
    CAbandonableWorker::Call askCardAgain;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;

    void FindTimeSetFile();
    void UpdateCaption();
    void OnSave();
    void OnCancel();

private:
    // Save As, proposing the clock file at the root of the card the folder last opened lies
    // on, when it lies on one of roots.
    static QString RunSaveFileDialog(QWidget* owner, const QStringList& roots);

    QString m_timeSetPath;
    CardVolume m_timeSetCard; // the volume of m_timeSetPath's folder when it was found
    QDateTimeEdit* m_datePicker = nullptr;
    QDateTimeEdit* m_timePicker = nullptr;
};
