#pragma once
// Message boxes as the program shows them: the Windows button sets, icons and result ids
// (WinUser.h), captioned with the title of the window that shows them, or "Error" when there
// is no such window or title (or the caller asks for a caption itself).
//
// Tests answer boxes without a modal loop: install a hook (or a MessageBoxRecorder) and every
// box is handed to it instead of being shown; its return value is the box's result.

#include "WinUser.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;          // as the box would show it
    std::uint32_t type = MB_OK; // button set | icon | default button
};

using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;

// Replaces the hook (an empty one shows real boxes again); returns the previous hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// The caption a box shown by owner gets: its window's title, or "Error".
QString MessageBoxCaption(const QWidget* owner);

// Lets the program end a box it showed while the box is still open, for a notice that news
// overtakes: the news is then told in its place, not over it.
class MessageBoxEnder {
public:
    // Whether the box shown with this is on the screen.
    bool Open() const { return !m_box.isNull(); }
    // Ends that box as closing it would; nothing when it is not open.
    void End();

private:
    friend int ShowMessageBox(QWidget*, const QString&, std::uint32_t, const QString&, MessageBoxEnder*);
    QPointer<QDialog> m_box;
};

// Shows a modal box over owner and returns IDOK, IDCANCEL, IDYES, IDNO, ... A null caption
// means MessageBoxCaption(owner). Closing the box gives the Cancel (or the only) button's id;
// boxes with Yes/No but no Cancel cannot be closed that way, except through ender, when given.
int ShowMessageBox(QWidget* owner, const QString& text, std::uint32_t type = MB_OK, const QString& caption = QString(),
                   MessageBoxEnder* ender = nullptr);

// Records every box shown while it lives and answers each with the next queued answer (or the
// default answer when the queue is empty). Restores the previous hook when destroyed.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int defaultAnswer = IDOK);
    ~MessageBoxRecorder();

    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }

private:
    int m_defaultAnswer;
    std::vector<int> m_answers;
    std::vector<MessageBoxRequest> m_shown;
    MessageBoxHook m_previous;
};
