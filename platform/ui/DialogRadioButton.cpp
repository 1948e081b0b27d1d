/*
 * Radio button whose whole rectangle takes clicks and which checks itself only when automatic.
 */
#include "DialogRadioButton.h"

DialogRadioButton::DialogRadioButton(const QString& text, bool automatic, QWidget* parent)
    : QRadioButton(text, parent)
    , m_automatic(automatic)
{
    // Qt's sibling-wide exclusivity is off; only the builder's button group ties buttons together.
    setAutoExclusive(false);
}

bool DialogRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void DialogRadioButton::nextCheckState()
{
    if (m_automatic)
        QRadioButton::nextCheckState();
    // Otherwise the owner's click handler sets the state.
}
