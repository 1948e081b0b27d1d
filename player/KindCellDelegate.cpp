/*
 * Paints a list cell in two passes. First the style draws the cell with its text and picture
 * removed. Then the painter draws the picture, and the text elided to the room left, at fixed
 * margins of its own.
 */
#include "player/KindCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kMargin = 2;

// Disabled takes precedence over active: an enabled cell in a window that is not active gets the
// inactive colours.
QPalette::ColorGroup ColorGroupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

KindCellDelegate::KindCellDelegate(QSize pictureSize, QObject* parent)
    : QStyledItemDelegate(parent), m_pictureSize(pictureSize)
{
}

void KindCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();

    // With text, icon and their feature flags cleared, the style draws neither, so they are not
    // painted twice.
    cell.text.clear();
    cell.icon = QIcon();
    cell.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QRect area = option.rect.adjusted(kMargin, 0, -kMargin, 0);
    painter->save();
    // Keeps a picture taller than the row from painting over the neighbouring rows.
    painter->setClipRect(option.rect);
    if (!picture.isNull())
        painter->drawPixmap(area.left(), area.top() + (area.height() - m_pictureSize.height()) / 2, picture);
    area.setLeft(area.left() + m_pictureSize.width() + kMargin);
    const QPalette::ColorRole role = cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(cell.palette.color(ColorGroupOf(cell), role));
    painter->setFont(cell.font);
    painter->drawText(area, int(cell.displayAlignment) | Qt::TextSingleLine,
                      cell.fontMetrics.elidedText(text, cell.textElideMode, area.width()));
    painter->restore();
}
