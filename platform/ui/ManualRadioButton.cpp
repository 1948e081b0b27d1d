#include "ManualRadioButton.h"

ManualRadioButton::ManualRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
    setAutoExclusive(false);
}

void ManualRadioButton::nextCheckState()
{
    // The owner's click handler sets the state.
}
