/*
 * Builds a small window from the start settings: a title with the version, a summary of model,
 * file family, OBD mode and language, a note and a Close button. The summary string is kept in
 * m_summary for Summary. Closing the window by any path ends the event loop with code 1.
 */
#include "StartupStandInWindow.h"

#include "ModelSettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString ModelCaption(int model)
{
    const ModelInfo* info = FindModelInfo(model);
    // An unknown model number gives "none chosen" instead of a caption.
    return info ? QString::fromLatin1(info->caption) : QStringLiteral("none chosen");
}

QString LanguageCaption(int language)
{
    switch (language) {
    case LanguageKorean: return QStringLiteral("Korean");
    case LanguageChinese: return QStringLiteral("Chinese");
    // Any value other than the two listed languages is shown as English.
    default: return QStringLiteral("English");
    }
}

} // namespace

StartupStandInWindow::StartupStandInWindow(const MainWindowStart& start)
{
    setWindowTitle(QStringLiteral("Tavo Viewer"));
    // Family 0 is shown as AVI and every other family as MP4.
    m_summary = QStringLiteral("Model: %1 (%2 family)\nOBD mode: %3\nLanguage: %4")
                    .arg(ModelCaption(start.model),
                         start.family == 0 ? QStringLiteral("AVI") : QStringLiteral("MP4"),
                         start.obdMode == ObdModeObd ? QStringLiteral("OBD") : QStringLiteral("Normal"),
                         LanguageCaption(start.language));

    // The layout, labels and button take this window as parent, which owns and deletes them.
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<b>Tavo Viewer %1</b>").arg(QStringLiteral(TAVO_VERSION)), this);
    auto* summary = new QLabel(m_summary, this);
    summary->setObjectName(QStringLiteral("summary"));
    auto* note = new QLabel(QStringLiteral("The player window comes in a later version."), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(title);
    layout->addWidget(summary);
    layout->addWidget(note);
    layout->addWidget(close, 0, Qt::AlignRight);
    setMinimumSize(360, 160);
}

std::unique_ptr<QWidget> StartupStandInWindow::Create(const MainWindowStart& start)
{
    return std::make_unique<StartupStandInWindow>(start);
}

void StartupStandInWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // exit makes the running event loop return 1, for the Close button and the title-bar close
    // alike.
    QCoreApplication::exit(1);
}
