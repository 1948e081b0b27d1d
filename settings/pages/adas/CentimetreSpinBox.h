#pragma once
// The edit-with-up-down of a vehicle measurement in whole centimetres (box height, vehicle
// widths). Only digits can be typed (blanks around them are read past); a number outside the
// range is taken as the nearest end of the range once the edit is left (typing "250" where the
// range ends at 150 gives 150), and a text that is no number never becomes a value.

#include <QSpinBox>

class CentimetreSpinBox : public QSpinBox {
    Q_OBJECT
public:
    CentimetreSpinBox(int minimum, int maximum, QWidget* parent);

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};
