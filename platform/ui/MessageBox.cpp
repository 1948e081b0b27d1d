/*
 * Shows message boxes described by the Windows type flags as a QMessageBox, or hands them to a
 * process-wide hook instead. ButtonsOf and IconOf turn the flags into Qt buttons and an icon,
 * EscapeIdOf chooses the id that closing yields, and ShowMessageBox runs the modal loop and maps
 * the clicked button back to its id. MessageBoxRecorder installs its own hook for its lifetime and
 * puts back the one it replaced when it is destroyed.
 */
#include "MessageBox.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

struct ButtonChoice {
    int id;
    QMessageBox::StandardButton standard; // NoButton: a button with its own text
    const char* text;
    QMessageBox::ButtonRole role;
};

// The returned order is the buttons' order in the box and the index the default-button bits
// select: MB_YESNOCANCEL | MB_DEFBUTTON2 gives {Yes, No, Cancel} with No as default. Set values 7
// to 15 fall back to a lone OK.
std::vector<ButtonChoice> ButtonsOf(std::uint32_t type)
{
    const ButtonChoice ok{IDOK, QMessageBox::Ok, nullptr, QMessageBox::AcceptRole};
    const ButtonChoice cancel{IDCANCEL, QMessageBox::Cancel, nullptr, QMessageBox::RejectRole};
    const ButtonChoice yes{IDYES, QMessageBox::Yes, nullptr, QMessageBox::YesRole};
    const ButtonChoice no{IDNO, QMessageBox::No, nullptr, QMessageBox::NoRole};
    const ButtonChoice abort{IDABORT, QMessageBox::Abort, nullptr, QMessageBox::RejectRole};
    const ButtonChoice retry{IDRETRY, QMessageBox::Retry, nullptr, QMessageBox::AcceptRole};
    const ButtonChoice ignore{IDIGNORE, QMessageBox::Ignore, nullptr, QMessageBox::AcceptRole};
    // Try Again and Continue have no Qt standard button, so they are added as text buttons with a
    // role.
    const ButtonChoice tryAgain{IDTRYAGAIN, QMessageBox::NoButton, "&Try Again", QMessageBox::AcceptRole};
    const ButtonChoice goOn{IDCONTINUE, QMessageBox::NoButton, "&Continue", QMessageBox::AcceptRole};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    case MB_CANCELTRYCONTINUE: return {cancel, tryAgain, goOn};
    default: return {ok};
    }
}

QMessageBox::Icon IconOf(std::uint32_t type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Which id closing the box (Escape, close button) gives, or 0 when it cannot be closed so.
int EscapeIdOf(const std::vector<ButtonChoice>& buttons)
{
    // A Cancel anywhere wins, and otherwise a single button is its own escape; so Yes/No and
    // Abort/Retry/Ignore get 0.
    for (const ButtonChoice& choice : buttons) {
        if (choice.id == IDCANCEL)
            return IDCANCEL;
    }
    return buttons.size() == 1 ? buttons.front().id : 0;
}

// Keeps a box without a Cancel button open on Escape and on the window's close button, as a
// Yes/No box does in Windows; Qt would otherwise take No as the escape button.
class NoEscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Consuming the key press keeps QDialog from rejecting the box; ignoring Close keeps the
        // window open.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

QString MessageBoxCaption(const QWidget* owner)
{
    QString title = owner ? owner->window()->windowTitle() : QString();
    return title.isEmpty() ? QStringLiteral("Error") : title;
}

void MessageBoxEnder::End()
{
    if (m_box)
        m_box->reject();
}

int ShowMessageBox(QWidget* owner, const QString& text, std::uint32_t type, const QString& caption,
                   MessageBoxEnder* ender)
{
    // Only a null caption asks for the default, so an empty but non-null one stays empty. It is
    // resolved before the hook, so recorded requests hold the caption the box would show.
    MessageBoxRequest request{owner, text, caption.isNull() ? MessageBoxCaption(owner) : caption, type};
    if (Hook())
        return Hook()(request);

    QMessageBox box(IconOf(type), request.caption, text, QMessageBox::NoButton, owner);
    // Texts carry what the card says (labels, file names); markup in them is shown as typed.
    box.setTextFormat(Qt::PlainText);
    const std::vector<ButtonChoice> choices = ButtonsOf(type);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const ButtonChoice& choice : choices) {
        QAbstractButton* button = choice.standard != QMessageBox::NoButton
            ? box.addButton(choice.standard)
            : box.addButton(QMessageBox::tr(choice.text), choice.role);
        buttons.emplace_back(button, choice.id);
    }
    // MB_DEFBUTTON1 to 3 become indices 0 to 2; an index past the buttons, such as MB_DEFBUTTON3
    // on Yes/No, leaves Qt's own default.
    std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[defaultIndex].first));
    int escapeId = EscapeIdOf(choices);
    for (const auto& [button, id] : buttons) {
        if (id == escapeId)
            box.setEscapeButton(button);
    }
    NoEscapeFilter noEscape;
    if (escapeId == 0)
        box.installEventFilter(&noEscape);
    // The ender sees the box only while exec runs, so End after this call does nothing.
    if (ender)
        ender->m_box = &box;
    box.exec();
    if (ender)
        ender->m_box = nullptr;
    // clickedButton is null when the box was ended without a click, as through the ender's reject;
    // that falls to the escape id, or IDCANCEL when there is none.
    for (const auto& [button, id] : buttons) {
        if (box.clickedButton() == button)
            return id;
    }
    return escapeId != 0 ? escapeId : IDCANCEL;
}

MessageBoxRecorder::MessageBoxRecorder(int defaultAnswer)
    : m_defaultAnswer(defaultAnswer)
{
    // The hook captures this, which is why the recorder cannot be copied; queued answers are used
    // first-in first-out.
    m_previous = SetMessageBoxHook([this](const MessageBoxRequest& request) {
        m_shown.push_back(request);
        if (m_answers.empty())
            return m_defaultAnswer;
        int answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxHook(std::move(m_previous));
}
