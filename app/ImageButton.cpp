/*
 * Lets a plain Qt button be drawn as an image button: SubclassWindow attaches it and decides
 * check-box mode, DrawItem paints the background, border and one of two icons, and OnButtonEvent
 * watches the button's events to track hovering. DrawItem sets m_bPressed and m_bDisabled on each
 * paint, and DrawBackground and DrawBorder read them. In check-box mode the checked state kept
 * here is mirrored onto the button, and each click flips it through OnClicked.
 */
#include "app/ImageButton.h"

#include "app/ResourceManager.h"
#include "app/SkinButtonPaint.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {
// A default QPalette is built on every call, so these colours follow the application palette at
// the time of painting.
QColor ButtonFaceColor()
{
    return QPalette().color(QPalette::Button);
}
QColor ButtonShadowColor()
{
    return QPalette().color(QPalette::Dark);
}
QColor ButtonHighlightColor()
{
    return QPalette().color(QPalette::Light);
}
}

CImageButton::CImageButton(QObject* parent)
    : CSkinButtonBase(parent), m_clrBackgroundActive(ButtonFaceColor()), m_clrBackground(ButtonFaceColor())
{
}

CImageButton::~CImageButton()
{
    ReleaseIcons();
}

bool CImageButton::SubclassWindow(QAbstractButton* button)
{
    if (!button || IsWindow())
        return false;
    // Check boxes keep their state here (also push-like ones, which are checkable push
    // buttons); radio buttons are not check boxes and draw as push buttons.
    m_bCheckBox = button->isCheckable() && !qobject_cast<QRadioButton*>(button);
    // The initial checked state is taken from the button once, here, and is kept in m_bChecked
    // from then on.
    m_bChecked = m_bCheckBox && button->isChecked();
    if (!CSkinButtonBase::SubclassWindow(button))
        return false;
    // Mouse tracking makes MouseMove arrive with no button held, and that is the only way
    // OnMouseMove can start hovering.
    button->setMouseTracking(true);
    connect(button, &QAbstractButton::clicked, this, &CImageButton::OnClicked);
    return true;
}

bool CImageButton::ExamineIcon(IconInfo& info, const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty() || sizes.first().isEmpty())
        return false;
    // An icon's hot spot is its centre; its drawn size is twice that.
    const QSize size = sizes.first();
    info.icon = icon;
    // Odd sizes are rounded down to even: a 33x17 icon gives width 32 and height 16.
    info.width = 2u * static_cast<unsigned>(size.width() / 2);
    info.height = 2u * static_cast<unsigned>(size.height() / 2);
    return true;
}

void CImageButton::ReleaseIcons()
{
    m_iconActive = IconInfo();
    m_iconIdle = IconInfo();
}

int CImageButton::SetIcons(const QIcon& active, const QIcon& idle)
{
    ReleaseIcons();
    if (!active.isNull()) {
        // The idle icon is optional, but if it is given and cannot be examined, both icons are
        // dropped and 1 is returned.
        if (!ExamineIcon(m_iconActive, active) || (!idle.isNull() && !ExamineIcon(m_iconIdle, idle))) {
            ReleaseIcons();
            return 1;
        }
    }
    RedrawWindow();
    return 0;
}

int CImageButton::SetIconsFromResource(int activeId, int idleId)
{
    return SetIcons(LoadIconResource(activeId), LoadIconResource(idleId));
}

void CImageButton::SetCheck(bool checked, bool repaint)
{
    if (!m_bCheckBox)
        return;
    m_bChecked = checked;
    if (m_hWnd) {
        // The button underneath reports the same state to whoever asks it.
        const QSignalBlocker blocker(m_hWnd);
        m_hWnd->setChecked(checked);
    }
    if (repaint)
        Invalidate();
}

bool CImageButton::GetCheck() const
{
    return m_bCheckBox && m_bChecked;
}

void CImageButton::OnClicked()
{
    if (!m_bCheckBox)
        return;
    // A checkable button has already toggled itself by the time clicked arrives, so SetCheck
    // writes the state kept here back onto it.
    SetCheck(!m_bChecked, true);
}

int CImageButton::DrawBackground(QPainter& dc, const QRect& rc)
{
    dc.fillRect(rc, (m_bHovered || m_bPressed) ? m_clrBackgroundActive : m_clrBackground);
    return 0;
}

int CImageButton::DrawBorder(QPainter& dc, const QRect& rc)
{
    if (m_bPressed)
        Draw3dRect(dc, rc, ButtonShadowColor(), ButtonHighlightColor());
    else
        Draw3dRect(dc, rc, ButtonHighlightColor(), ButtonShadowColor());
    return 0;
}

void CImageButton::DrawItem(const DRAWITEMSTRUCT& dis)
{
    QPainter& dc = *dis.hDC;
    const bool selected = dis.itemState & ODS_SELECTED;
    // A checked box counts as pressed, so it draws the sunken border and the active icon.
    m_bPressed = selected || (m_bCheckBox && m_bChecked);
    m_bDisabled = dis.itemState & ODS_DISABLED;

    DrawBackground(dc, dis.rcItem);
    if (m_bPressed)
        DrawBorder(dc, dis.rcItem);
    else if (m_bHovered)
        Draw3dRect(dc, dis.rcItem, ButtonHighlightColor(), ButtonShadowColor());

    if (m_iconActive.icon.isNull())
        return;
    // A check box shows its active icon only while pressed or checked. A push button also shows it
    // on hover. When there is no idle icon, the active icon is used.
    const bool showActive = m_bCheckBox ? m_bPressed : (m_bHovered || m_bPressed);
    const IconInfo& info = (showActive || m_iconIdle.icon.isNull()) ? m_iconActive : m_iconIdle;

    QRect rcImage = dis.rcItem;
    // The icon is centred in the item: a 40-pixel width with a 32-pixel icon moves the left edge
    // by 4. An icon larger than the rect gives a negative offset and spills out evenly on both
    // sides.
    rcImage.setLeft(rcImage.left() + (rcImage.width() - static_cast<int>(info.width)) / 2);
    rcImage.setTop(rcImage.top() + (rcImage.height() - static_cast<int>(info.height)) / 2);
    // Only push buttons shift the icon one pixel down and to the right while pressed.
    if (!m_bCheckBox && m_bPressed)
        rcImage.translate(1, 1);

    const QSize size(static_cast<int>(info.width), static_cast<int>(info.height));
    const QPixmap pixmap = info.icon.pixmap(size, 1.0, m_bDisabled ? QIcon::Disabled : QIcon::Normal);
    dc.drawPixmap(rcImage.topLeft(), pixmap);
}

bool CImageButton::OnButtonEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        OnMouseMove(event);
        break;
    case QEvent::MouseButtonDblClick: {
        // The second click of a double click is a click of its own.
        auto* me = static_cast<QMouseEvent*>(event);
        // A synthetic press is sent to the button so that the release after it yields a second
        // clicked. Returning true swallows the double-click event itself.
        QMouseEvent press(QEvent::MouseButtonPress, me->position(), me->scenePosition(), me->globalPosition(),
            me->button(), me->buttons(), me->modifiers());
        QCoreApplication::sendEvent(m_hWnd, &press);
        return true;
    }
    case QEvent::Leave:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        EndHover();
        break;
    case QEvent::EnabledChange:
        if (m_hWnd && !m_hWnd->isEnabled())
            EndHover();
        break;
    default:
        break;
    }
    return false;
}

void CImageButton::OnMouseMove(QEvent* event)
{
    auto* me = static_cast<QMouseEvent*>(event);
    const bool leftDown = me->buttons() & Qt::LeftButton;
    // Dragging onto the button from elsewhere does not hover it.
    if (leftDown && !m_bHovered)
        return;
    if (!m_bHovered) {
        m_bHovered = true;
        Invalidate();
        return;
    }
    // A move that lands outside the button's rect ends the hover even if no Leave event arrives.
    if (!m_hWnd->rect().contains(me->position().toPoint()))
        EndHover();
}

void CImageButton::EndHover()
{
    if (!m_bHovered)
        return;
    m_bHovered = false;
    Invalidate();
}
