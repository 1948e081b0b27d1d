/*
 * Runs a dialog whose controls come from its template. DoModal and Create both pass through
 * Initialise, which reparents the dialog under the owner's window and, the first time only, builds
 * the controls, fixes the size, calls OnInitDialog and fits the texts. Every way of closing
 * reaches OnCommand, whose default ends the dialog through EndDialog.
 */
#include "TemplateDialog.h"

#include "WinUser.h"

#include <QApplication>
#include <QScreen>

TemplateDialog::TemplateDialog(DialogTemplate dialogTemplate)
    : QDialog(nullptr)
    , DialogItems(std::move(dialogTemplate))
{
    setWindowTitle(Template().caption);
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::Initialise(QWidget* owner)
{
    if (owner && owner->window() != this) {
        // Qt::Dialog is kept so the dialog stays a separate window over its owner instead of
        // becoming a child widget.
        setParent(owner->window(), windowFlags() | Qt::Dialog);
    }
    if (!m_created) {
        setFixedSize(BuildControls(this));
        m_created = true;
        OnInitDialog();
        // After OnInitDialog, so texts it sets are fitted too.
        FitTextsToFreeRoom(this);
    }
}

int TemplateDialog::DoModal(QWidget* owner)
{
    // A second DoModal while exec runs is refused.
    if (m_running)
        return -1;
    if (!owner)
        owner = QApplication::activeWindow();
    Initialise(owner);
    m_running = true;
    setResult(0);
    int result = exec();
    m_running = false;
    return result;
}

bool TemplateDialog::Create(QWidget* owner)
{
    if (m_created)
        return false;
    Initialise(owner);
    show();
    return true;
}

void TemplateDialog::EndDialog(int result)
{
    done(result);
}

void TemplateDialog::CenterWindow()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (owner)
        area = owner->frameGeometry();
    else if (QScreen* screen = this->screen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void TemplateDialog::reject()
{
    // Escape and the close button are IDCANCEL, as in a Windows dialog.
    OnCommand(IDCANCEL, BN_CLICKED);
}

bool TemplateDialog::OnInitDialog()
{
    return true;
}

bool TemplateDialog::OnCommand(int id, int notifyCode)
{
    if ((id == IDOK || id == IDCANCEL) && notifyCode == BN_CLICKED) {
        EndDialog(id);
        return true;
    }
    return false;
}
