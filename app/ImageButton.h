#pragma once
// A flat owner-drawn button that shows one of two icons: the active icon while it is checked
// or pressed, the idle icon otherwise. A raised border shows while the mouse is over it, a
// sunken one while it is pressed or checked; a disabled button greys its icon. Laid over a
// check box it keeps its own checked state, toggled on every click (a double click counts
// as two clicks).

#include "app/SkinButtonBase.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

class CImageButton : public CSkinButtonBase {
    Q_OBJECT
public:
    explicit CImageButton(QObject* parent = nullptr);
    ~CImageButton() override;

    // Takes over the button; a check box (any checkable button but a radio button) puts it in
    // check-box mode.
    bool SubclassWindow(QAbstractButton* button) override;

    // 0 done; 1 when an icon cannot be used (the button then holds no icons). A null active
    // icon leaves the button without icons.
    int SetIcons(const QIcon& active, const QIcon& idle);
    // The icons of the program's icon resources (135 and 136 for the motion-area cells);
    // a missing resource gives a null icon.
    int SetIconsFromResource(int activeId, int idleId);

    // Check-box mode only: stores the state and, with repaint, invalidates the button.
    void SetCheck(bool checked, bool repaint = true);
    // The checked state; false when not in check-box mode.
    bool GetCheck() const;

    bool IsCheckBoxMode() const { return m_bCheckBox; }
    bool IsHovered() const { return m_bHovered; }

    // Fills rc with the background colour of the current state.
    virtual int DrawBackground(QPainter& dc, const QRect& rc);
    // The sunken border while pressed, the raised one otherwise.
    virtual int DrawBorder(QPainter& dc, const QRect& rc);

protected:
    void DrawItem(const DRAWITEMSTRUCT& dis) override;
    bool OnButtonEvent(QEvent* event) override;

private:
    struct IconInfo {
        QIcon icon;
        unsigned width = 0;
        unsigned height = 0;
    };

    void OnMouseMove(QEvent* event);
    void OnClicked();
    void EndHover();
    void ReleaseIcons();
    static bool ExamineIcon(IconInfo& info, const QIcon& icon);

    bool m_bHovered = false;
    bool m_bPressed = false;
    bool m_bDisabled = false;
    bool m_bCheckBox = false;
    bool m_bChecked = false;
    QColor m_clrBackgroundActive;
    QColor m_clrBackground;
    IconInfo m_iconActive;
    IconInfo m_iconIdle;
};
