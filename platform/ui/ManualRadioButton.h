#pragma once
// A radio button whose click does not check it: the click is reported and the handler decides
// which button of the group is checked (CheckRadioButton). A value outside the group can
// therefore leave every radio unchecked.

#include <QRadioButton>

class ManualRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit ManualRadioButton(const QString& text, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
};
