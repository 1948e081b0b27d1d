/*
 * A horizontal header that right-aligns its titles and elides each one to its section's width
 * before the style draws it.
 */
#include "settings/pages/logs/LogListHeader.h"

#include <QStyleOptionHeader>

LogListHeader::LogListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // The last column keeps the width set for it instead of stretching to fill the view.
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void LogListHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    // The room is the section width less the style's header margin on each side. For example, a
    // 60-pixel section with a 4-pixel margin leaves 52 pixels; a section narrower than both
    // margins gets 0.
    const int room = sectionSize(logicalIndex) - 2 * margin;
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(0, room));
}
