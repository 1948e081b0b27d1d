#pragma once
// The common half of the owner-drawn buttons (skin button, skin text button, image button):
// each is laid over a button that a dialog template already made, takes over its painting
// and sees its mouse messages first, as a subclassed window with reflected owner-draw does.
// The button keeps working as a button (clicks, keyboard, signals); only its look is ours.

#include <QObject>
#include <QPointer>
#include <QRect>

#include <QAbstractButton>
class QPainter;

// Item state bits of an owner-draw request.
constexpr unsigned ODS_SELECTED = 0x0001;
constexpr unsigned ODS_DISABLED = 0x0004;
constexpr unsigned ODS_FOCUS = 0x0010;

// What an owner-drawn button is told when it must paint itself.
struct DRAWITEMSTRUCT {
    QPainter* hDC = nullptr;
    QRect rcItem;
    unsigned itemState = 0;
};

class CSkinButtonBase : public QObject {
    Q_OBJECT
public:
    explicit CSkinButtonBase(QObject* parent = nullptr);
    ~CSkinButtonBase() override;

    // Lays this control over the button; false for a null button or when it already holds one.
    virtual bool SubclassWindow(QAbstractButton* button);
    // Gives the button back its own look; returns it.
    QAbstractButton* UnsubclassWindow();

    QAbstractButton* window() const { return m_hWnd; }
    bool IsWindow() const { return !m_hWnd.isNull(); }

    // Invalidate with erasing and paint at once.
    void RedrawWindow();
    // Invalidate with erasing; painted at the next update.
    void Invalidate();

    // The item state the button would be drawn with now.
    unsigned ItemState() const;

protected:
    // Paints the whole button.
    virtual void DrawItem(const DRAWITEMSTRUCT& dis) = 0;
    // Sees every event of the button before the button does; true consumes it.
    virtual bool OnButtonEvent(QEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QAbstractButton> m_hWnd;

private:
    // A point that the button itself takes as a hit. Check boxes and radio buttons only take
    // clicks on their indicator; an owner-drawn button is clickable all over.
    QPoint HitPoint() const;
    bool ForwardMouseEvent(QEvent* event);

    bool m_bForwarding = false;
};
