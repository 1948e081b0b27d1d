#pragma once
// A dialog built from a DialogTemplate: the QDialog stand-in for a CDialogImpl on a template.
// The object exists before its controls (as a C++ dialog object exists before its window):
// DoModal / Create build the controls, run OnInitDialog and show the dialog.
//
// Commands arrive in OnCommand (see DialogItems.h). The default handler ends the dialog with
// IDOK or IDCANCEL for those two ids; Escape and the window's close button send IDCANCEL
// through OnCommand, so a dialog that overrides IDCANCEL decides what closing does.

#include "DialogItems.h"

#include <QDialog>

class TemplateDialog : public QDialog, public DialogItems {
    Q_OBJECT
public:
    explicit TemplateDialog(DialogTemplate dialogTemplate);
    ~TemplateDialog() override;

    // Runs the dialog modally over owner (nullptr: the active window). Returns the value passed
    // to EndDialog, or -1 when the dialog is already running.
    int DoModal(QWidget* owner = nullptr);
    // Builds the controls and shows the dialog modeless over owner; false when already created.
    bool Create(QWidget* owner = nullptr);
    // Ends the dialog: DoModal returns result; a modeless dialog is hidden.
    void EndDialog(int result);
    // Centres the dialog over its owner (or over the screen when it has none).
    void CenterWindow();

    // Reports whether the dialog's controls were made and OnInitDialog ran.
    bool IsCreated() const { return m_created; }

public slots:
    void reject() override;

protected:
    // WM_INITDIALOG: runs once, after the controls exist and before the dialog shows.
    virtual bool OnInitDialog();
    bool OnCommand(int id, int notifyCode) override;

private:
    void Initialise(QWidget* owner);

    bool m_created = false;
    bool m_running = false;
};
