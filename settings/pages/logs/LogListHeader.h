#pragma once
// The column titles of a log list: right-aligned like the cells, and a title wider than its
// column ends in "..." instead of losing its first letters.

#include <QHeaderView>

class LogListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit LogListHeader(QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
