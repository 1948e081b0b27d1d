#pragma once
// A static text drawn by the skin: background colour, text colour, a font from the resource
// manager and a DrawText format, all public settings that the owner writes before the label
// is shown. The text is the label's window text.

#include "app/SkinButtonPaint.h"
#include "platform/Win32Types.h"

#include <QString>
#include <QWidget>

class QPainter;

class CSkinLabel : public QWidget {
    Q_OBJECT
public:
    explicit CSkinLabel(QWidget* parent = nullptr);
    ~CSkinLabel() override;

    // Makes the label a child of parent at rect (parent client pixels), hidden until the owner
    // shows it. False without a parent or when made already.
    bool Create(QWidget* parent, const RECT& rect, const QString& text = QString(), int id = 0);
    bool Create(QWidget* parent, const QRect& rect, const QString& text = QString(), int id = 0);

    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_strText; }
    int GetDlgCtrlID() const { return m_nCtrlId; }

    // Paints the whole client area into dc.
    void DoPaint(QPainter& dc);

    // Public settings, written by the owner.
    COLORREF m_clrBackground = 0x000000;
    COLORREF m_clrText = 0xFFFFFF;
    int m_nFontKey = 0;            // SKINFONT_PT10
    unsigned m_uTextFormat = 38;   // DT_SINGLELINE | DT_VCENTER | DT_RIGHT

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
    int m_nCtrlId = 0;
    bool m_bCreated = false;
};
