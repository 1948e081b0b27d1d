#pragma once
// A check box of a dialog template. The whole control rectangle takes clicks, as in a Windows
// dialog. Non-automatic (BS_CHECKBOX): a click does not toggle it; the click is reported and
// the handler sets the state (CheckDlgButton). Automatic (BS_AUTOCHECKBOX): Qt's toggle.

#include <QCheckBox>

class DialogCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DialogCheckBox(const QString& text, bool automatic, QWidget* parent = nullptr);

    bool IsAutomatic() const { return m_automatic; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    bool m_automatic;
};
