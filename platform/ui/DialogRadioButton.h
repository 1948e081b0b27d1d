#pragma once
// A radio button of a dialog template. The whole control rectangle takes clicks, as in a
// Windows dialog (not only the circle and the caption).
//
// Non-automatic (BS_RADIOBUTTON): a click does not check it; the click is reported and the
// handler decides which button of the group is checked (CheckRadioButton), so a value outside
// the group can leave every radio unchecked. Automatic (BS_AUTORADIOBUTTON): the click checks
// it; exclusivity comes from the button group the builder puts it in.

#include <QRadioButton>

class DialogRadioButton : public QRadioButton {
    Q_OBJECT
public:
    DialogRadioButton(const QString& text, bool automatic, QWidget* parent = nullptr);

    bool IsAutomatic() const { return m_automatic; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    bool m_automatic;
};
