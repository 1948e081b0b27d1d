#include "ManualCheckBox.h"

ManualCheckBox::ManualCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
}

void ManualCheckBox::nextCheckState()
{
    // The owner's click handler sets the state.
}
