#pragma once
// Hand-over point between a media thread that produces pictures and the video panel that
// paints them. Producers never wait for the UI thread: they swap the newest picture in under a
// short lock and ask for one repaint; the panel takes the picture when it paints. The sink is
// shared (std::shared_ptr) so a producer may outlive the panel without touching a dead widget.

#include <QImage>
#include <QMutex>
#include <QRect>
#include <QSize>
#include <cstdint>

class QWidget;

class CVideoFrameSink {
public:
    // One picture: `image` shows the part `covers` (in video pixels) of a picture whose
    // native size is `videoSize`. An image converted for the panel covers the source
    // rectangle at the panel's size; a full-size picture covers the whole video.
    struct Frame {
        QImage image;
        QRect covers;
        QSize videoSize;
        bool isNull() const { return image.isNull(); }
    };

    // Where a picture goes on the panel: the part of the video to show and the letterboxed
    // rectangle (panel pixels) that keeps that part's aspect ratio inside the destination.
    struct Placement {
        QRect source;
        QRect picture;
    };

    struct Statistics {
        std::uint64_t presented = 0;  // pictures handed over
        std::uint64_t painted = 0;    // pictures the panel painted
        std::uint64_t superseded = 0; // pictures replaced before the panel painted them
    };

    CVideoFrameSink() = default;
    CVideoFrameSink(const CVideoFrameSink&) = delete;
    CVideoFrameSink& operator=(const CVideoFrameSink&) = delete;

    // Any thread. Replaces the shown picture and asks the panel for one repaint.
    void Present(Frame frame);
    // Any thread. Forgets the picture (the panel paints black).
    void Clear();
    Frame CurrentFrame() const;

    // Geometry, set on the UI thread, read by producers on their own threads.
    // A null source means the whole picture; a null destination follows the client area.
    void SetVideoPosition(const QRect& source, const QRect& destination);
    void SetClientSize(const QSize& size);
    void SetMagnify(bool on);
    bool Magnify() const;
    Placement PlacementFor(const QSize& videoSize) const;

    Statistics Stats() const;

    // Letterboxing shared by producers and the panel: the largest rectangle with the aspect
    // ratio of `source` centred in `destination`.
    static QRect Letterbox(const QSize& source, const QRect& destination);

private:
    friend class CVideoPanel;
    void AttachPanel(QWidget* panel);
    void DetachPanel();
    // The panel takes the picture for painting and clears the pending repaint.
    Frame TakeForPaint();

    mutable QMutex m_mutex;
    QWidget* m_panel = nullptr;
    Frame m_frame;
    bool m_repaintPending = false;
    QRect m_source;
    QRect m_destination;
    QSize m_clientSize;
    bool m_magnify = false;
    Statistics m_stats;
};
