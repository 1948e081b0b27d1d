/*
 * Turns the paths that did not answer into a notice and shows it on a label at the foot of a
 * QFileDialog's grid layout. NoticeFor chooses the notice, and ShowCardNotice finds or adds the
 * label by its object name, then sets its text or hides it.
 */
#include "app/CardNoticeLine.h"

#include "app/HeldSaveNotice.h"
#include "app/ResourceManager.h"
#include "card/CardFileCall.h"
#include "platform/CardState.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {

const QString kNoticeName = QStringLiteral("cardNotAnswering");

// The dialog's line, made at its first use at the foot of Qt's grid, across every column.
QLabel* NoticeOf(QFileDialog& dialog, bool make)
{
    // The label is found again by its object name, so repeated calls reuse one label instead of
    // adding rows.
    if (auto* line = dialog.findChild<QLabel*>(kNoticeName))
        return line;
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // None never creates the label, and a layout that is not a grid gets no label, so nothing is
    // shown.
    if (!make || !grid)
        return nullptr;
    auto* line = new QLabel(&dialog);
    line->setObjectName(kNoticeName);
    line->setWordWrap(true);
    grid->addWidget(line, grid->rowCount(), 0, 1, grid->columnCount());
    return line;
}

} // namespace

CardNotice NoticeFor(const QStringList& unanswered)
{
    if (unanswered.isEmpty())
        return CardNotice::None;
    // One finishing path is enough: for two paths with one finishing a save, the notice is
    // FinishingSave.
    const bool finishing = std::any_of(unanswered.begin(), unanswered.end(), [](const QString& path) {
        return CCardState::FinishingSave(QFile::encodeName(path).toStdString());
    });
    return finishing ? CardNotice::FinishingSave : CardNotice::NotAnswering;
}

void ShowCardNotice(QFileDialog& dialog, CardNotice notice)
{
    QLabel* line = NoticeOf(dialog, notice != CardNotice::None);
    if (!line)
        return;
    switch (notice) {
    case CardNotice::None:
        line->hide();
        return;
    case CardNotice::NotAnswering:
        line->setText(GetText(kCardNotAnsweringText));
        break;
    case CardNotice::FinishingSave:
        line->setText(GetText(kCardHoldsSaveText));
        break;
    }
    line->show();
}
