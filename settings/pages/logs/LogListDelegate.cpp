/*
 * Paints each log cell in two passes. The style first draws the item with its text removed, giving
 * the background, selection and focus. The delegate then draws the text itself, right-aligned and
 * cut short with an ellipsis, and adds the cell's right and bottom grid lines.
 */
#include "settings/pages/logs/LogListDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kTextMargin = 2; // pixels between a cell's text and its edges

} // namespace

void LogListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // The text is cleared so the style does not draw it underneath the delegate's own copy.
    cell.text.clear();
    // The style draws the background, the selection and the focus; the text is ours.
    QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    // Saving and restoring keeps the pen and font changes from leaking into the painting of the
    // next cell.
    painter->save();
    // One extra pixel on the right keeps the text clear of the vertical line drawn on the cell's
    // right edge.
    const QRect textRect = cell.rect.adjusted(kTextMargin, 0, -kTextMargin - 1, 0);
    const bool selected = cell.state & QStyle::State_Selected;
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(cell.font);
    // Eliding cuts the end of the text, so a long cell keeps its beginning even though it is
    // right-aligned.
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter,
        cell.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->setPen(cell.palette.color(QPalette::Midlight));
    // Each cell draws only its right and bottom edges, so neighbouring cells together make the
    // whole grid without doubled lines.
    painter->drawLine(cell.rect.topRight(), cell.rect.bottomRight());
    painter->drawLine(cell.rect.bottomLeft(), cell.rect.bottomRight());
    painter->restore();
}
