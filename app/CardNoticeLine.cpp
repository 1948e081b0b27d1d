#include "app/CardNoticeLine.h"

#include "app/ResourceManager.h"
#include "card/CardFileCall.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace {

const QString kNoticeName = QStringLiteral("cardNotAnswering");

// The dialog's line, made at its first use at the foot of Qt's grid, across every column.
QLabel* NoticeOf(QFileDialog& dialog, bool make)
{
    if (auto* line = dialog.findChild<QLabel*>(kNoticeName))
        return line;
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!make || !grid)
        return nullptr;
    auto* line = new QLabel(&dialog);
    line->setObjectName(kNoticeName);
    line->setWordWrap(true);
    grid->addWidget(line, grid->rowCount(), 0, 1, grid->columnCount());
    return line;
}

} // namespace

void ShowCardNotAnswering(QFileDialog& dialog)
{
    if (QLabel* line = NoticeOf(dialog, true)) {
        line->setText(GetText(kCardNotAnsweringText));
        line->show();
    }
}

void HideCardNotAnswering(QFileDialog& dialog)
{
    if (QLabel* line = NoticeOf(dialog, false))
        line->hide();
}
