#include "app/FolderNavigationGuard.h"

#include "app/CardNoticeLine.h"
#include "app/FileDialog.h"
#include "app/FolderAnswers.h"
#include "app/MountPoints.h"

#include <QAbstractItemView>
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
    for (const char* name : {"listView", "treeView"}) {
        if (auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(name))) {
            TakeOver(view, SLOT(_q_enterDirectory(QModelIndex)));
            connect(view, &QAbstractItemView::activated, this, &CFolderNavigationGuard::Enter);
            view->installEventFilter(this); // Backspace and Alt+Left go to Parent and Back
        }
    }
    if (auto* sidebar = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"))) {
        TakeOver(sidebar, SLOT(_q_goToUrl(QUrl)));
        connect(sidebar, SIGNAL(goToUrl(QUrl)), this, SLOT(GoToUrl(QUrl)));
    }
    if (auto* lookIn = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        TakeOver(lookIn, SLOT(_q_goToDirectory(QString)));
        connect(lookIn, &QComboBox::textActivated, this, &CFolderNavigationGuard::GoToLookIn);
    }
    const struct {
        const char* button;
        const char* qtSlot;
        void (CFolderNavigationGuard::*go)();
    } buttons[] = {
        {"backButton", SLOT(_q_navigateBackward()), &CFolderNavigationGuard::Back},
        {"forwardButton", SLOT(_q_navigateForward()), &CFolderNavigationGuard::Forward},
        {"toParentButton", SLOT(_q_navigateToParent()), &CFolderNavigationGuard::Parent},
    };
    for (const auto& b : buttons) {
        if (auto* button = dialog->findChild<QToolButton*>(QLatin1String(b.button))) {
            TakeOver(button, b.qtSlot);
            connect(button, &QToolButton::clicked, this, b.go);
        }
    }
    if (auto* model = dialog->findChild<QFileSystemModel*>()) {
        FolderShown(model->rootPath());
        connect(model, &QFileSystemModel::rootPathChanged, this, &CFolderNavigationGuard::FolderShown);
    }
}

void CFolderNavigationGuard::TakeOver(QObject* sender, const char* qtSlot)
{
    QObject::disconnect(sender, nullptr, m_dialog, qtSlot);
}

bool CFolderNavigationGuard::MayGoTo(const QString& folder) const
{
    const QString path = QDir::cleanPath(folder);
    bool answered = true;
    if (!folder.isEmpty() && LiesOnMountPoint(path, MountPoints()))
        answered = FoldersThatAnswer({{path, FolderQuestion::Ask::Answers}}, kFileDialogCheckLimit).front();
    if (m_dialog) {
        if (answered)
            HideCardNotAnswering(*m_dialog);
        else
            ShowCardNotAnswering(*m_dialog);
    }
    return answered && m_dialog;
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
    const auto* lookIn = qobject_cast<QComboBox*>(sender());
    const QUrl url = lookIn ? lookIn->currentData(kLookInUrlRole).toUrl() : QUrl();
    if (MayGoTo(url.isLocalFile() ? url.toLocalFile() : text))
        QMetaObject::invokeMethod(m_dialog, "_q_goToDirectory", Q_ARG(QString, text));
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
