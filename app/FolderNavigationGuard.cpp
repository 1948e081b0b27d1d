#include "app/FolderNavigationGuard.h"

#include "app/QtDialogRoutes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// The role under which Qt's "Look in" list keeps each entry's folder as a URL (its display text
// is the folder's name only).
constexpr int kLookInUrlRole = Qt::UserRole + 1;

} // namespace

CFolderNavigationGuard::CFolderNavigationGuard(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog)
{
    for (const char* name : {"listView", "treeView"})
        if (auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(name)))
            view->installEventFilter(this); // Backspace and Alt+Left go to Parent and Back
    TakeQtRoutes<QAbstractItemView>(dialog, &QAbstractItemView::activated, SLOT(_q_enterDirectory(QModelIndex)), this, &CFolderNavigationGuard::Enter);
    if (auto* sidebar = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"))) {
        TakeQtRoute(sidebar, dialog, SLOT(_q_goToUrl(QUrl)));
        connect(sidebar, SIGNAL(goToUrl(QUrl)), this, SLOT(GoToUrl(QUrl)));
    }
    if (auto* lookIn = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        TakeQtRoute(lookIn, dialog, SLOT(_q_goToDirectory(QString)));
        connect(lookIn, &QComboBox::textActivated, this, &CFolderNavigationGuard::GoToLookIn);
        lookIn->installEventFilter(this); // its list opens at a click or a key
    }
    TakeQtRoutes<QToolButton>(dialog, &QToolButton::clicked, SLOT(_q_navigateBackward()), this, &CFolderNavigationGuard::Back);
    TakeQtRoutes<QToolButton>(dialog, &QToolButton::clicked, SLOT(_q_navigateForward()), this, &CFolderNavigationGuard::Forward);
    // Parent is a button and Ctrl+Up, Home only Ctrl+Shift+H: actions of the dialog's own.
    TakeQtRoutes<QToolButton>(dialog, &QToolButton::clicked, SLOT(_q_navigateToParent()), this, &CFolderNavigationGuard::Parent);
    TakeQtRoutes<QAction>(dialog, &QAction::triggered, SLOT(_q_navigateToParent()), this, &CFolderNavigationGuard::Parent);
    TakeQtRoutes<QAction>(dialog, &QAction::triggered, SLOT(_q_goHome()), this, &CFolderNavigationGuard::Home);
    if (auto* model = dialog->findChild<QFileSystemModel*>()) {
        FolderShown(model->rootPath());
        connect(model, &QFileSystemModel::rootPathChanged, this, &CFolderNavigationGuard::FolderShown);
    }
}

bool CFolderNavigationGuard::MayGoTo(const QString& folder) const
{
    return m_dialog && PathsAnswer(*m_dialog, {folder});
}

void CFolderNavigationGuard::KeepHistoryThatAnswers()
{
    if (!m_dialog)
        return;
    const QStringList history = m_dialog->history();
    const std::vector<bool> answered = AskPaths(*m_dialog, history);
    QStringList kept;
    for (qsizetype i = 0; i < history.size(); ++i)
        if (answered[std::size_t(i)])
            kept << history[i];
    if (kept.size() != history.size())
        m_dialog->setHistory(kept);
}

void CFolderNavigationGuard::Enter(const QModelIndex& index)
{
    // A file is taken (the dialog looks at it as it accepts), a folder entered: both asked.
    if (MayGoTo(index.data(QFileSystemModel::FilePathRole).toString()))
        QMetaObject::invokeMethod(m_dialog, "_q_enterDirectory", Q_ARG(QModelIndex, index));
}

void CFolderNavigationGuard::GoToUrl(const QUrl& url)
{
    if (MayGoTo(url.toLocalFile())) // "file:", the computer, asks nothing
        QMetaObject::invokeMethod(m_dialog, "_q_goToUrl", Q_ARG(QUrl, url));
}

void CFolderNavigationGuard::GoToLookIn(const QString& text)
{
    auto* lookIn = qobject_cast<QComboBox*>(sender());
    const QUrl url = lookIn ? lookIn->currentData(kLookInUrlRole).toUrl() : QUrl();
    if (MayGoTo(url.isLocalFile() ? url.toLocalFile() : text)) {
        QMetaObject::invokeMethod(m_dialog, "_q_goToDirectory", Q_ARG(QString, text));
        return;
    }
    // The box names the folder chosen already: it names the one the list shows again.
    if (lookIn && m_at >= 0) {
        const int shown = lookIn->findData(QUrl::fromLocalFile(m_shown[m_at]), kLookInUrlRole);
        lookIn->setCurrentIndex(shown >= 0 ? shown : 0);
    }
}

void CFolderNavigationGuard::Back()
{
    if (m_at > 0 && MayGoTo(m_shown[m_at - 1])) {
        --m_at;
        QMetaObject::invokeMethod(m_dialog, "_q_navigateBackward");
    }
}

void CFolderNavigationGuard::Forward()
{
    if (m_at + 1 < m_shown.size() && MayGoTo(m_shown[m_at + 1])) {
        ++m_at;
        QMetaObject::invokeMethod(m_dialog, "_q_navigateForward");
    }
}

void CFolderNavigationGuard::Parent()
{
    // The folder above, by its text; above "/" is the computer, which asks nothing.
    const QString shown = m_at >= 0 ? m_shown[m_at] : QString();
    const QString above = shown.isEmpty() || shown == QLatin1String("/") ? QString() : QFileInfo(shown).path();
    if (MayGoTo(above))
        QMetaObject::invokeMethod(m_dialog, "_q_navigateToParent");
}

void CFolderNavigationGuard::Home()
{
    if (MayGoTo(QDir::homePath()))
        QMetaObject::invokeMethod(m_dialog, "_q_goHome");
}

void CFolderNavigationGuard::FolderShown(const QString& folder)
{
    if (m_at >= 0 && m_shown[m_at] == folder)
        return; // Back or Forward went there
    m_shown.resize(m_at + 1);
    m_shown << folder;
    ++m_at;
}

bool CFolderNavigationGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (qobject_cast<QComboBox*>(watched)) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            KeepHistoryThatAnswers();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace) {
        Parent();
        return true;
    }
    if (key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)) {
        Back();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
