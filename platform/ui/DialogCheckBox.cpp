#include "DialogCheckBox.h"

DialogCheckBox::DialogCheckBox(const QString& text, bool automatic, QWidget* parent)
    : QCheckBox(text, parent)
    , m_automatic(automatic)
{
}

bool DialogCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void DialogCheckBox::nextCheckState()
{
    if (m_automatic)
        QCheckBox::nextCheckState();
    // Otherwise the owner's click handler sets the state.
}
