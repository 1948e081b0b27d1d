#pragma once
// The modal "Select Model" dialog (template 178): the recorder model, the OBD mode and the UI
// language, stored in tavo.ini on OK and used from the next start. Its readers need no dialog
// and are static: the main routine and the main window read the stored choice with them.
//
// Results of DoModal: IDOK after OK, 0 after Cancel (also Escape / close), -1 when the dialog
// is already running.

#include "platform/RecorderTypes.h"
#include "platform/ui/TemplateDialog.h"

#include <QEvent>

class CSelectModelDlg : public TemplateDialog {
    Q_OBJECT
public:
    CSelectModelDlg();
    ~CSelectModelDlg() override;

    // The dialog template 178.
    static DialogTemplate Template178();

    // Readers of the stored choice (tavo.ini [TAVOX] "model", "obd", "language").
    static RecorderModel ReadModel();
    static ObdMode ReadObdMode();
    static UiLanguage ReadLanguage();
    static void ReadSettings(int* model, int* obdMode, int* language);

    // Writers of the dialog's current choice; false when tavo.ini could not be written.
    bool WriteModel();
    bool WriteObdMode();
    bool WriteLanguage();

    // Runs the dialog over the active window.
    int DoModal();
    int DoModal(QWidget* owner) { return TemplateDialog::DoModal(owner); }

    int Model() const { return m_model; }
    int ObdModeValue() const { return m_obdMode; }
    int Language() const { return m_language; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;
    bool event(QEvent* event) override;

private:
    void OnOK();
    void OnCancel();
    void OnModelRadio(int id);
    void OnObdRadio(int id);
    void OnLanguageRadio(int id);
    void OnModelChanged(int model);

    int m_model = ModelNone;
    int m_obdMode = ObdModeNone;
    int m_language = LanguageNone;
};
