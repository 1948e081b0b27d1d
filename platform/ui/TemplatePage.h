#pragma once
// A child dialog built from a DialogTemplate (a settings page, a panel inside a window): the
// stand-in for a modeless DS_CHILD dialog. Create builds its controls inside parent, gives it
// the template's size (only a first size: the owner may place and size the page again, as a
// child dialog is moved) and runs OnInitDialog. Commands arrive in OnCommand (DialogItems.h).

#include "DialogItems.h"

#include <QWidget>

class TemplatePage : public QWidget, public DialogItems {
    Q_OBJECT
public:
    explicit TemplatePage(DialogTemplate dialogTemplate);
    ~TemplatePage() override;

    // Builds the page inside parent at the top left; false when it was already created.
    bool Create(QWidget* parent);
    bool IsCreated() const { return m_created; }

protected:
    // WM_INITDIALOG: runs once, right after the controls exist.
    virtual bool OnInitDialog();

private:
    bool m_created = false;
};
