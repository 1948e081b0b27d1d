#pragma once
// Every picture handed to a panel, as the panel would paint it, for the tests of the real
// players that look at what a view showed.

#include "playback/VideoPanel.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Every picture handed to a panel, as the panel would paint it. Watched from a thread of its
// own, since the engines hand their pictures over on theirs.
class PicturesShown {
public:
    // Counts from the pictures presented so far, whenever its thread gets to run.
    explicit PicturesShown(const CVideoPanel& panel) : m_sink(panel.FrameSink())
    {
        m_watch = std::thread([this, seen = m_sink->Stats().presented]() mutable {
            while (!m_done) {
                if (const std::uint64_t presented = m_sink->Stats().presented; presented != seen) {
                    seen = presented;
                    const QImage image = m_sink->CurrentFrame().image;
                    std::lock_guard lock(m_mutex);
                    m_pictures.push_back(image);
                }
                std::this_thread::yield();
            }
        });
    }
    ~PicturesShown()
    {
        m_done = true;
        m_watch.join();
    }
    std::vector<QImage> Pictures()
    {
        std::lock_guard lock(m_mutex);
        return m_pictures;
    }
    std::size_t Count() { return Pictures().size(); }

private:
    std::shared_ptr<CVideoFrameSink> m_sink;
    std::mutex m_mutex;
    std::vector<QImage> m_pictures;
    std::atomic<bool> m_done {false};
    std::thread m_watch;
};

