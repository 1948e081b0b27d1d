// How long the program's file dialogs hold the window's thread on a card that stops answering
// (slow_card_fs, 0.5 ms a request), reached by its mount point or through a link in home
// (~/dashcam), as a user drives the dialog:
//  reopen    the card stops; a dialog opens in home (its listing thread waits on ~/dashcam) and
//            goes; then the next dialog is made: the time each one's making and going takes;
//  rename    F2 on a card folder (the card's root answers, below it waits), a new name, Enter;
//  link key  a click on a folder in the list of a card folder shown through ~/dashcam (folders
//            below the root wait);
//  typed ~   "~/dashcam/DCIM/100MEDIA" typed key by key into the name field (the whole and the
//            longest key);
//  typed     the card's path typed into Open while its folders wait, and while the card answers.
// A card held past --rescue-ms answers again (the figure then says how long the window was held
// until it did). Run it with the build's slow_card_fs beside it (root, or /dev/fuse usable).
//
//   file_dialog_bench [--rescue-ms 8000]

#include "SlowCard.h"

#include "app/FileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace {

int g_rescueMs = 8000;

// Answers the card again once it has been stopped for the rescue time, unless stopped first.
class CRescue {
public:
    explicit CRescue(CSlowCard& card) : m_thread([this, &card] {
        for (int waited = 0; waited < g_rescueMs && !m_done; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!m_done)
            card.AnswerAgain();
    }) {}
    ~CRescue()
    {
        m_done = true;
        m_thread.join();
    }
    CRescue(const CRescue&) = delete;
    CRescue& operator=(const CRescue&) = delete;

private:
    std::atomic<bool> m_done {false};
    std::thread m_thread;
};

qint64 MsOf(const std::function<void()>& command)
{
    QElapsedTimer timer;
    timer.start();
    command();
    QApplication::processEvents(); // what the command queued runs here
    return timer.elapsed();
}

void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

void Key(QWidget* target, int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Types text key by key: the whole time and the longest key.
std::pair<qint64, qint64> TypeInto(QLineEdit* field, const QString& text)
{
    qint64 whole = 0;
    qint64 longest = 0;
    for (const QChar c : text) {
        const qint64 ms = MsOf([&] { Key(field, 0, QString(c)); });
        whole += ms;
        longest = std::max(longest, ms);
    }
    return {whole, longest};
}

QLineEdit* NameField(QFileDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

struct CardSetup {
    QTemporaryDir source;
    QString home;
    std::optional<CSlowCard> card;
    QString link;

    explicit CardSetup(const char* stopMode, const QString& homeFolder) : home(homeFolder)
    {
        QDir(source.path()).mkpath(QStringLiteral("DCIM/100MEDIA"));
        QFile clip(source.path() + QStringLiteral("/DCIM/100MEDIA/clip.avi"));
        (void)clip.open(QIODevice::WriteOnly);
        clip.close();
        card.emplace(source.path(), 500, CSlowCard::kMegabytesPerSecond,
                     QStringList {QStringLiteral("--stop-mode"), QLatin1String(stopMode), QStringLiteral("--writable")});
        link = home + QStringLiteral("/dashcam");
        QFile::remove(link);
        QFile::link(card->Path(), link);
    }
};

void Report(const char* what, qint64 ms)
{
    std::printf("%-44s %7lld ms\n", what, static_cast<long long>(ms));
    std::fflush(stdout);
}

void Reopen(const QString& home)
{
    CardSetup setup("all", home);
    setup.card->StopAnswering();
    Pump(3000); // the kernel's names and attributes of the card expire (1 s)
    CRescue rescue(*setup.card);
    std::optional<CFileDialog> first;
    Report("reopen: the first dialog is made", MsOf([&] { first.emplace(nullptr, QStringList {home}); }));
    (*first)->show();
    Pump(300); // its listing thread now waits on ~/dashcam
    const QPointer<QFileDialog> went = &**first;
    Report("reopen: the first dialog goes", MsOf([&] { first.reset(); }));
    std::optional<CFileDialog> next;
    Report("reopen: the next dialog is made", MsOf([&] { next.emplace(nullptr, QStringList {home}); }));
    std::printf("reopen: the first dialog %s\n", went ? "is kept" : "was destroyed");
}

void Rename(const QString& home)
{
    CardSetup setup("folders", home);
    CFileDialog dialog(nullptr, {setup.card->Path()});
    dialog->setViewMode(QFileDialog::List);
    dialog->show();
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    dialog->activateWindow();
    Pump(500);
    list->setFocus();
    const QModelIndex dcim = list->model()->index(0, 0, list->rootIndex());
    list->setCurrentIndex(dcim);
    setup.card->StopAnswering();
    CRescue rescue(*setup.card);
    Key(list, Qt::Key_F2);
    QApplication::processEvents();
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    if (!editor) {
        Report("rename: F2 opened no editor", -1);
        return;
    }
    editor->selectAll();
    Key(editor, 0, QStringLiteral("X"));
    Report("rename: Enter after F2", MsOf([&] { Key(editor, Qt::Key_Return); }));
}

void LinkKey(const QString& home)
{
    CardSetup setup("folders", home);
    CFileDialog dialog(nullptr, {setup.link + QStringLiteral("/DCIM")});
    dialog->setViewMode(QFileDialog::List);
    dialog->show();
    dialog->activateWindow();
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    Pump(500);
    list->setFocus();
    setup.card->StopAnswering();
    CRescue rescue(*setup.card);
    const QPoint row = list->visualRect(list->model()->index(0, 0, list->rootIndex())).center();
    Report("link key: a click on ~/dashcam/DCIM/100MEDIA", MsOf([&] {
        QMouseEvent press(QEvent::MouseButtonPress, row, list->viewport()->mapToGlobal(row), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, row, list->viewport()->mapToGlobal(row), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(list->viewport(), &release);
    }));
}

void Typed(const QString& home, const char* what, bool throughLink, bool stop)
{
    CardSetup setup("folders", home);
    CFileDialog dialog(nullptr, {home});
    dialog->setFileMode(QFileDialog::Directory);
    dialog->show();
    Pump(300);
    std::optional<CRescue> rescue;
    if (stop) {
        setup.card->StopAnswering();
        rescue.emplace(*setup.card);
    }
    QLineEdit* field = NameField(*dialog);
    field->setFocus();
    const QString text = (throughLink ? QStringLiteral("~/dashcam") : setup.card->Path()) + QStringLiteral("/DCIM/100MEDIA");
    const auto [whole, longest] = TypeInto(field, text);
    Report((QString::fromLatin1(what) + QStringLiteral(", whole")).toUtf8().constData(), whole);
    Report((QString::fromLatin1(what) + QStringLiteral(", longest key")).toUtf8().constData(), longest);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--rescue-ms")
            g_rescueMs = QByteArray(argv[i + 1]).toInt();
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    Reopen(home.path());
    Rename(home.path());
    LinkKey(home.path());
    Typed(home.path(), "typed ~/dashcam/...", true, true);
    Typed(home.path(), "typed card path, folders wait", false, true);
    Typed(home.path(), "typed card path, card answers", false, false);
    return 0;
}
