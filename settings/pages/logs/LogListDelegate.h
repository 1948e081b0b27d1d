#pragma once
// How a log list draws its cells: every column right-aligned, with grid lines between the rows
// and the columns, as a report list with grid lines shows them.

#include <QStyledItemDelegate>

class LogListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
