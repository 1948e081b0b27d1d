#pragma once
// Draws the kind cell of the recording list (picture and text) with the narrow margins of a
// Windows list view's first column: the picture 2 pixels from the left edge, the text 2
// pixels after the picture and at least 2 pixels from the right edge. The picture's place is
// kept in rows without a picture, so that all kind texts line up. Qt's styles leave 3 pixels
// on both sides of the picture and of the text, which cut "Always" and "이벤트" short in
// the column's 98 pixels. Background, selection and focus are the style's.

#include <QSize>
#include <QStyledItemDelegate>

class KindCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    KindCellDelegate(QSize pictureSize, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize m_pictureSize;
};
