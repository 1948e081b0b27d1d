#include "app/TypedPathGuard.h"

#include "app/QtDialogRoutes.h"
#include "platform/CardTimeLimits.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QScopedValueRollback>

#include <utility>

QStringList TypedPaths(const QString& text, const QString& folder)
{
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2)
            names << parts[i];
    } else {
        names << text;
    }
    QStringList paths;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        paths << QDir::cleanPath(folder + QLatin1Char('/') + name); // as typed, in the folder
        QString expanded = name;
        if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
            expanded = QDir::homePath() + name.mid(1);
        if (QDir::isAbsolutePath(expanded))
            paths << QDir::cleanPath(expanded);
        if (name.size() > 1 && name.startsWith(QLatin1Char('$'))) {
            if (const QString value = qEnvironmentVariable(qPrintable(name.mid(1))); QDir::isAbsolutePath(value))
                paths << QDir::cleanPath(value);
        }
    }
    paths.removeDuplicates();
    return paths;
}

// A question about the name field's text, and the text and folder it is about.
struct CTypedPathGuard::TextQuestion {
    QString text;
    QStringList paths;
    CPathsQuestion question;
};

CTypedPathGuard::CTypedPathGuard(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog), m_routes(dialog)
{
    m_lookForAnswer.setInterval(CardTimeLimits::kWindowLooksForAnswer);
    connect(&m_lookForAnswer, &QTimer::timeout, this, &CTypedPathGuard::LookForAnswer);
    dialog->installEventFilter(this);
    // A change of the name field reaches two of Qt's slots: TextChanged calls both.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        m_name = name;
        TakeQtRoute(name, dialog, SLOT(_q_autoCompleteFileName(QString)));
        TakeQtRoute(name, dialog, SLOT(_q_updateOkButton()));
        connect(name, &QLineEdit::textChanged, this, &CTypedPathGuard::TextChanged);
        // The field completes each edit on its own, looking the text's folders up as it goes:
        // its completer is driven from here instead, once the text answered.
        if (QCompleter* completer = name->completer()) {
            name->setCompleter(nullptr);
            completer->setWidget(name);
            m_completer = completer;
            connect(completer, qOverload<const QString&>(&QCompleter::activated), name, &QLineEdit::setText);
            connect(name, &QLineEdit::textEdited, this, &CTypedPathGuard::TextEdited);
        }
    }
    // The list and the details view share one selection.
    TakeQtRoutes<QItemSelectionModel>(dialog, &QItemSelectionModel::selectionChanged, SLOT(_q_selectionChanged()), this,
                                      &CTypedPathGuard::SelectionChanged);
    TakeQtRoutes<QItemSelectionModel>(dialog, &QItemSelectionModel::currentChanged, SLOT(_q_currentChanged(QModelIndex)),
                                      this, &CTypedPathGuard::CurrentChanged);
    // Enter in the name field, and the Open/Save/Choose button.
    TakeQtRoutes<QLineEdit>(dialog, &QLineEdit::returnPressed, SLOT(accept()), this, &CTypedPathGuard::Accept);
    TakeQtRoutes<QDialogButtonBox>(dialog, &QDialogButtonBox::accepted, SLOT(accept()), this, &CTypedPathGuard::Accept);
}

CTypedPathGuard::~CTypedPathGuard() = default;

bool CTypedPathGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog is its parent (the dialog's own pointer would be cast, and the dialog may be
    // half destroyed: its children go with events). A dialog minimized hides by the system's word
    // (a spontaneous event), and comes back as it was.
    if (watched == parent() && !event->spontaneous()) {
        if (event->type() == QEvent::Hide)
            DialogHidden();
        else if (event->type() == QEvent::Show && m_completer && m_name)
            m_completer->setWidget(m_name);
    }
    return QObject::eventFilter(watched, event);
}

QString CTypedPathGuard::Text() const
{
    return m_name ? m_name->text() : QString();
}

QStringList CTypedPathGuard::PathsOfText() const
{
    return m_name ? TypedPaths(m_name->text(), m_dialog->directory().absolutePath()) : QStringList();
}

void CTypedPathGuard::AskThenGo(CHeldDialogRoutes::Route route, std::function<QStringList()> paths, std::function<void()> go)
{
    if (!m_dialog)
        return;
    if (m_qtLooksAtText) {
        // Qt's own selection of the text's names goes on as Qt makes it: later, the name field
        // may have lost the focus it had, and Qt would write the selected name over the text.
        go();
        return;
    }
    m_routes.Ask(route, [this, paths = std::move(paths)] { return paths() + PathsOfText(); }, std::move(go));
}

void CTypedPathGuard::TextChanged(const QString& text)
{
    m_answeredText.reset();
    if (m_editedText != text)
        m_editedText.reset(); // the user's edit was changed for another text: no completion
    if (m_asking) {
        // The question under way is about an older text: its answer will be dropped, and this
        // text asked then. Qt's dialog has not looked at this text yet, so the button tells
        // nothing of it: it stays usable, and asks the card when pressed (Accept).
        KeepAcceptUsable();
        return;
    }
    AskAboutText();
}

void CTypedPathGuard::TextEdited(const QString& text)
{
    // The field tells an edit and the change it made in either order: the text is completed
    // once both came, and its paths answered.
    if (m_answeredText == text)
        Complete(text);
    else
        m_editedText = text;
}

void CTypedPathGuard::AskAboutText()
{
    const QStringList paths = PathsOfText();
    auto asking = std::unique_ptr<TextQuestion>(new TextQuestion {Text(), paths, CPathsQuestion(paths)});
    if (asking->question.Answer().has_value()) {
        // No path of the text may wait on a card (or its card refused it at once).
        asking->question.ShowNotice(*m_dialog);
        TextAnswered(asking->text, *asking->question.Answer());
        return;
    }
    m_asking = std::move(asking);
    KeepAcceptUsable();
    m_lookForAnswer.start();
}

void CTypedPathGuard::LookForAnswer()
{
    if (m_asking && !m_asking->question.Answer().has_value())
        return; // the card has not answered yet
    m_lookForAnswer.stop();
    if (!m_asking)
        return;
    const std::unique_ptr<TextQuestion> asked = std::move(m_asking);
    if (asked->text != Text() || asked->paths != PathsOfText()) {
        AskAboutText(); // a text typed since supersedes it
        return;
    }
    asked->question.ShowNotice(*m_dialog);
    TextAnswered(asked->text, *asked->question.Answer());
}

void CTypedPathGuard::LetQtLookAt(const QString& text)
{
    m_answeredText = text;
    // Qt selects the names typed in its list: their paths are the text's, which just answered.
    const QScopedValueRollback lookingAtText(m_qtLooksAtText, true);
    QMetaObject::invokeMethod(m_dialog, "_q_autoCompleteFileName", Q_ARG(QString, text));
    QMetaObject::invokeMethod(m_dialog, "_q_updateOkButton");
}

void CTypedPathGuard::TextAnswered(const QString& text, bool answered)
{
    const bool edited = std::exchange(m_editedText, std::nullopt) == text;
    if (answered) {
        LetQtLookAt(text);
        if (edited)
            Complete(text);
        return;
    }
    KeepAcceptUsable(); // Qt's dialog did not look at the text: see TextChanged
    Complete(QString()); // the list of the text before goes
}

void CTypedPathGuard::Complete(const QString& text)
{
    if (!m_completer)
        return;
    if (text.isEmpty() || !m_dialog->isVisible() || m_completer->widget() != m_name) {
        if (QWidget* list = m_completer->popup())
            list->hide();
        return;
    }
    m_completer->setCompletionPrefix(text);
    m_completer->complete();
}

void CTypedPathGuard::StopAsking()
{
    m_lookForAnswer.stop();
    m_asking.reset();
}

void CTypedPathGuard::DialogHidden()
{
    StopAsking();
    m_routes.Drop();
    m_editedText.reset();
    if (m_completer)
        m_completer->setWidget(nullptr); // which hides the list, and keeps it hidden (Complete)
}

QPushButton* CTypedPathGuard::AcceptButton() const
{
    const auto* buttons = m_dialog ? m_dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    if (!buttons)
        return nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

void CTypedPathGuard::KeepAcceptUsable() const
{
    if (QPushButton* button = AcceptButton())
        button->setEnabled(true);
}

void CTypedPathGuard::SelectionChanged()
{
    AskThenGo(CHeldDialogRoutes::Route::Selection, [this] { return SelectedPaths(*m_dialog); },
              [this] { QMetaObject::invokeMethod(m_dialog, "_q_selectionChanged"); });
}

void CTypedPathGuard::CurrentChanged(const QModelIndex& index)
{
    // The row may be gone by the time the card answered (the folder listed anew).
    AskThenGo(CHeldDialogRoutes::Route::Current, [this] { return SelectedPaths(*m_dialog); },
              [this, current = QPersistentModelIndex(index)] {
                  QMetaObject::invokeMethod(m_dialog, "_q_currentChanged", Q_ARG(QModelIndex, QModelIndex(current)));
              });
}

void CTypedPathGuard::Accept()
{
    // With no name, the dialog takes the selected entries, else the folder it shows.
    AskThenGo(CHeldDialogRoutes::Route::Accept, [this] {
        QStringList taken = SelectedPaths(*m_dialog);
        if (taken.isEmpty())
            taken << m_dialog->directory().absolutePath();
        return taken;
    }, [this] { LetQtAccept(); });
}

void CTypedPathGuard::LetQtAccept()
{
    if (const QString text = Text(); !text.isEmpty() && m_answeredText != text) {
        // The text's own question is still under way (the keys came before the card's answer),
        // and Qt's dialog takes what it selected in the list for an earlier text over the text:
        // the text has just answered, so Qt looks at it now, from a list with nothing selected,
        // as it would have as the text was typed.
        StopAsking();
        if (const auto* view = m_dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")); view && view->selectionModel())
            view->selectionModel()->clearSelection();
        LetQtLookAt(text);
    }
    QMetaObject::invokeMethod(m_dialog, "accept");
}
