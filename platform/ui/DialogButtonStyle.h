#pragma once
// The look of a dialog template's check boxes and radio buttons: the application's style with
// the box and the gap before the caption of a Windows dialog (13 px and 4 px at 96 dpi), so a
// caption gets the room its template gives it. The usual style's 14 px box and 6 px gap take
// 3 px of it, enough to cut short captions such as "周一" in the templates' tight rows.

#include <QProxyStyle>

class DialogButtonStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;

    // One shared instance, owned by the application.
    static DialogButtonStyle* Instance();

private:
    DialogButtonStyle();
};
