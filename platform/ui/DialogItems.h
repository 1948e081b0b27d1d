#pragma once
// The controls of a dialog built from a DialogTemplate, found by id as GetDlgItem does, with
// the small set of dialog helpers the handlers are written with (texts, checks, radio groups,
// enable/show/move) and the per-model layout rules.
//
// Commands: every control reports user actions to OnCommand(id, notifyCode), the stand-in for
// WM_COMMAND:
//   push buttons, check boxes, radio buttons  BN_CLICKED   (on click; for the non-automatic
//                                                           kinds the state is unchanged)
//   edits                                     EN_CHANGE    (also when the program sets the text)
//                                             EN_KILLFOCUS (editing finished / focus left)
//   combo boxes                               CBN_SELCHANGE (user choices only)
//                                             CBN_EDITCHANGE (editable ones, text typed or set)
//   list boxes                                LBN_SELCHANGE
// Track bars, list views, tab bars, date pickers and custom controls report through their own
// Qt signals; reach them with Item<T>(id).
//
// Usage (a modal dialog; TemplateDialog derives from QDialog and DialogItems):
//   class CFooDlg : public TemplateDialog {
//   public:
//       CFooDlg() : TemplateDialog(FooTemplate()) {}
//   protected:
//       bool OnInitDialog() override { CheckRadioButton(4100, 4101, 4100); return true; }
//       bool OnCommand(int id, int code) override {
//           if (id >= 4100 && id <= 4101 && code == BN_CLICKED) { CheckRadioButton(4100, 4101, id); return true; }
//           return TemplateDialog::OnCommand(id, code); // IDOK / IDCANCEL end the dialog
//       }
//   };
//   CFooDlg dlg; int result = dlg.DoModal(parentWidget);

#include "DialogTemplate.h"
#include "LayoutRule.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class DialogItems {
public:
    explicit DialogItems(DialogTemplate dialogTemplate);
    virtual ~DialogItems();

    DialogItems(const DialogItems&) = delete;
    DialogItems& operator=(const DialogItems&) = delete;

    const DialogTemplate& Template() const { return m_template; }
    bool IsBuilt() const { return m_built; }

    // The control with this id, or nullptr (unknown id, not built yet, or already destroyed).
    QWidget* GetDlgItem(int id) const;
    template <class T>
    T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }

    // The id a control was built with, or 0 for a widget that is not one of the controls.
    static int DlgCtrlId(const QWidget* control);

    // Caption of a button / group box / static, text of an edit or of an editable combo box.
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;
    // Decimal value of a control's text; ok is false when the text is not a whole number.
    void SetDlgItemInt(int id, int value);
    int GetDlgItemInt(int id, bool* ok = nullptr) const;

    // Check boxes and radio buttons (any kind).
    void CheckDlgButton(int id, bool checked);
    bool IsDlgButtonChecked(int id) const;
    // Checks `check` and unchecks every other existing control with an id in first..last.
    void CheckRadioButton(int first, int last, int check);

    void EnableDlgItem(int id, bool enable);
    void ShowDlgItem(int id, bool show);
    void MoveDlgItem(int id, const DlgRect& dialogUnits);
    void MoveDlgItemPixels(int id, const QRect& pixels);

    // Widens each check box, radio button and left-aligned static that cuts its text in the
    // current language to the width the text needs, as far as the free room to its right goes
    // (up to the next visible control, the inner edge of its frame, or the host's edge). A text
    // that fits keeps its template place exactly. Texts set later are fitted as they are set.
    void FitTextsToFreeRoom(QWidget* host);

    // Runs the rules in table order; rules whose model/variant masks and condition match act on
    // every existing control of their id range.
    void ApplyLayoutRules(const std::vector<LayoutRule>& rules, int model, int variant = 0);

protected:
    // Creates every control of the template as a child of host (once), gives host the dialog
    // font and returns the client size in pixels.
    QSize BuildControls(QWidget* host);

    // The WM_COMMAND stand-in; returns whether the command was handled.
    virtual bool OnCommand(int id, int notifyCode);

private:
    QWidget* CreateControl(QWidget* host, const DialogControl& control);
    void ConnectCommands(QWidget* host, QWidget* widget, const DialogControl& control);
    void FitTextToFreeRoom(QWidget& item) const;

    DialogTemplate m_template;
    QHash<int, QPointer<QWidget>> m_items;
    std::vector<QMetaObject::Connection> m_connections;
    bool m_built = false;
    QPointer<QWidget> m_fitHost; // set once the texts are fitted
};
