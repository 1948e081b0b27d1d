// The redraw list view: every vertical scroll repaints the whole list at once.

#include "app/RedrawListView.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Records the rectangles of the viewport's paint events.
class PaintRecorder : public QObject {
public:
    std::vector<QRect> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent*>(event)->region().boundingRect());
        return false;
    }
};

class RedrawListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_list.setColumnCount(3);
        m_list.setRootIsDecorated(false);
        for (int i = 0; i < 300; ++i)
            new QTreeWidgetItem(&m_list, {QString::number(i + 1), "alwa_20240101_120000_F.avi", "Always"});
        m_list.resize(400, 200);
        m_list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_list));
        QCoreApplication::processEvents();
        m_list.viewport()->installEventFilter(&m_recorder);
    }

    // Scrolls as the scroll bar does and says whether the whole viewport was painted before
    // the scroll returned.
    bool ScrollRepaintsEverything(QAbstractSlider::SliderAction action)
    {
        m_recorder.painted.clear();
        m_list.verticalScrollBar()->triggerAction(action);
        const QRect all = m_list.viewport()->rect();
        for (const QRect& r : m_recorder.painted)
            if (r.contains(all))
                return true;
        return false;
    }

    QTreeWidget m_list;
    PaintRecorder m_recorder;
};

TEST_F(RedrawListTest, EveryVerticalScrollRepaintsTheWholeList)
{
    CRedrawListView redraw;
    ASSERT_TRUE(redraw.SubclassWindow(&m_list));
    EXPECT_FALSE(redraw.SubclassWindow(&m_list));
    EXPECT_TRUE(ScrollRepaintsEverything(QAbstractSlider::SliderSingleStepAdd));
    EXPECT_TRUE(ScrollRepaintsEverything(QAbstractSlider::SliderPageStepAdd));
    EXPECT_TRUE(ScrollRepaintsEverything(QAbstractSlider::SliderSingleStepSub));
    EXPECT_TRUE(ScrollRepaintsEverything(QAbstractSlider::SliderToMaximum));
    EXPECT_GT(m_list.verticalScrollBar()->value(), 0); // the list did scroll
}

TEST_F(RedrawListTest, WithoutItTheScrollIsNotRepaintedAtOnce)
{
    // The plain list repaints later, and only what was uncovered.
    EXPECT_FALSE(ScrollRepaintsEverything(QAbstractSlider::SliderSingleStepAdd));

    CRedrawListView redraw;
    redraw.SubclassWindow(&m_list);
    EXPECT_EQ(redraw.UnsubclassWindow(), &m_list);
    EXPECT_FALSE(ScrollRepaintsEverything(QAbstractSlider::SliderSingleStepAdd));
}

} // namespace
