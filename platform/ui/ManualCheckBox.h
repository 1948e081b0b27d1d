#pragma once
// A check box whose click does not toggle it: the click is reported and the handler sets the
// state (CheckDlgButton).

#include <QCheckBox>

class ManualCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit ManualCheckBox(const QString& text, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
};
