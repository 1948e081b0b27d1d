#pragma once
// How a log list draws its cells: every column right-aligned with the narrow margins of a
// report list (the column widths are made for them), and grid lines between the rows and the
// columns.

#include <QStyledItemDelegate>

class LogListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
