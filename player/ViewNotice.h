#pragma once
// A short text over a video view, for what the view cannot show (a recording that cannot
// be played, or why a front recording is missing beside its rear one). It follows the view's
// size, lets the mouse through to the view, and draws over the view's idle picture, below its
// camera name.

#include <QString>

class QLabel;
class QWidget;

class ViewNotice {
public:
    // Made on view, hidden.
    void Attach(QWidget* view);
    void Show(const QString& text);
    void Hide();
    bool IsShown() const;
    QString Text() const;

private:
    QLabel* m_label = nullptr; // owned by the view
};
