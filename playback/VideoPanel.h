#pragma once
// The child window that a player draws into. Media threads hand pictures over through the
// panel's frame sink; the panel paints the newest one into its placement (source rectangle of
// the video scaled into the letterboxed destination) and black around it. The main window's
// video views build on this widget.

#include "platform/Win32Types.h"
#include "playback/VideoFrameSink.h"

#include <QWidget>
#include <memory>

class CVideoPanel : public QWidget {
    Q_OBJECT
public:
    explicit CVideoPanel(QWidget* parent = nullptr);
    ~CVideoPanel() override;

    std::shared_ptr<CVideoFrameSink> FrameSink() const { return m_sink; }

    // source: rectangle in video pixels (the zoom window) or null for the whole picture;
    // destination: panel rectangle or null for the client area, as it is now and after
    // every resize.
    void SetVideoPosition(const RECT* source, const RECT* destination);
    // Our zoom in place of the media library's magnify filter.
    void SetMagnify(bool on);
    bool Magnify() const { return m_sink->Magnify(); }
    // Forgets the shown picture.
    void ClearPicture();
    bool HasPicture() const { return !m_sink->CurrentFrame().isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Paints the current picture letterboxed with black around it; returns false when there
    // is no picture (nothing painted), so a subclass can draw its idle picture instead.
    bool PaintVideo(QPainter& painter);

private:
    std::shared_ptr<CVideoFrameSink> m_sink;
};
