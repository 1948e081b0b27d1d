#pragma once
// An owner-drawn text button with a fixed look: blue face, bold white "Tahoma" text at the
// left, yellow while pressed. Laid over an existing button with SubclassWindow; the text is
// the button's own text.

#include "app/SkinButtonBase.h"

class CSkinTextButton : public CSkinButtonBase {
    Q_OBJECT
public:
    explicit CSkinTextButton(QObject* parent = nullptr);
    ~CSkinTextButton() override;

protected:
    void DrawItem(const DRAWITEMSTRUCT& dis) override;
};
