#pragma once
// The skin push button of the main windows: draws one frame of a skin image from the
// resource manager - the normal frame at rest, the hover frame while the mouse is over it
// (only for a 3-frame image) and the pressed frame while it is held down under the mouse.
// Laid over an existing button with SubclassWindow; the owner writes m_nImageId before the
// first paint.

#include "app/SkinButtonBase.h"

#include <QString>

class CSkinButton : public CSkinButtonBase {
    Q_OBJECT
public:
    explicit CSkinButton(QObject* parent = nullptr);
    ~CSkinButton() override;

    bool SubclassWindow(QAbstractButton* button) override;

    // Stores the frames shown at rest and while pressed, and repaints at once.
    bool SetImageIndex(int normalFrame, int pressedFrame);
    // Sets the tooltip's text (a null text changes nothing) and activates or deactivates it.
    // The tooltip covers the client rectangle that the button has at the first call.
    void SetTooltipText(const QString& text, bool activate);

    // The frame that the button shows for this item state and an image of frameCount frames.
    int FrameToDraw(unsigned itemState, unsigned frameCount) const;

    // What the tooltip holds: whether it exists, its tool rectangle, text and activation.
    bool HasTooltip() const { return m_bTooltipCreated; }
    QRect TooltipRect() const { return m_rcTool; }
    QString TooltipText() const { return m_strTooltip; }
    bool IsTooltipActive() const { return m_bTooltipActive; }

    // Public settings, written by the owner.
    int m_nImageId = 0;
    int m_nNormalFrame = 0;
    int m_nPressedFrame = 2;
    int m_nHoverFrame = 1;
    // The mouse is over the button and its leaving will be reported.
    bool m_bTracking = false;

protected:
    void DrawItem(const DRAWITEMSTRUCT& dis) override;
    bool OnButtonEvent(QEvent* event) override;

private:
    void OnMouseMessage(QEvent* event);
    void OnMouseLeave();
    bool OnToolTip(QEvent* event);

    bool m_bTooltipCreated = false;
    bool m_bTooltipHasTool = false;
    bool m_bTooltipActive = false;
    QRect m_rcTool;
    QString m_strTooltip;
};
