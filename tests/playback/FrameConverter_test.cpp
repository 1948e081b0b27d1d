// Zoom windows cropped out of decoded pictures and scaled onto the panel: the window fills the
// destination at every size, also when the panel is exactly the picture's size (zoom in full
// screen with a 1080p recording on a 1080p monitor). Both players' picture layouts: the
// GStreamer decoder's (default I420 strides) and the media library's (rows padded to 32).

#include "playback/FrameConverter.h"
#include "playback/VlcVideoOutput.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// An I420 picture whose left half is dark (Y 40) and right half bright (Y 200), grey chroma.
GstBuffer* HalvesPicture(const GstVideoInfo& info)
{
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE))
        return buffer;
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    for (int plane = 0; plane < 3; ++plane) {
        auto* pixels = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
        const int rows = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, plane);
        const int columns = GST_VIDEO_FRAME_COMP_WIDTH(&frame, plane);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                pixels[y * stride + x] = plane != 0 ? 128 : (x < width / 2 ? 40 : 200);
    }
    gst_video_frame_unmap(&frame);
    return buffer;
}

GstVideoInfo DecoderLayout(const QSize& size)
{
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, size.width(), size.height());
    return info;
}

struct ZoomCase {
    const char* name;
    QSize picture;
    QRect window; // centred, half the picture: its left half dark, its right half bright
    QSize panel;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

const ZoomCase kZoomCases[] = {
    {"PanelOfThePicturesSize", {642, 360}, {160, 90, 322, 180}, {642, 360}},
    {"PanelSlightlyLarger", {642, 360}, {160, 90, 322, 180}, {646, 363}},
    {"FullScreen1080pOn1080p", {1920, 1080}, {480, 270, 960, 540}, {1920, 1080}},
    {"PanelSmaller", {1920, 1080}, {480, 270, 960, 540}, {640, 360}},
};

class ZoomWindowTest : public ::testing::TestWithParam<ZoomCase> {
protected:
    void SetUp() override { gst_init_check(nullptr, nullptr, nullptr); }
};

TEST_P(ZoomWindowTest, FillsThePanel)
{
    const ZoomCase& c = GetParam();
    const std::pair<const char*, std::function<GstVideoInfo(const QSize&)>> layouts[] = {
        {"decoder layout", DecoderLayout},
        {"media library layout", CVlcVideoOutput::PictureLayout},
    };
    for (const auto& [layoutName, layout] : layouts) {
        const GstVideoInfo info = layout(c.picture);
        GstBuffer* picture = HalvesPicture(info);
        QImage panel(c.panel, QImage::Format_RGB32);
        panel.fill(Qt::magenta);
        CFrameConverter converter;
        ASSERT_TRUE(converter.Convert(info, picture, c.window, GST_VIDEO_FORMAT_BGRx, panel.size(), panel.bits(),
                                      int(panel.bytesPerLine())))
            << layoutName;
        gst_buffer_unref(picture);
        // Each quarter of the panel shows its quarter of the window: dark left, bright right.
        const int w = c.panel.width(), h = c.panel.height();
        for (const QPoint& p : {QPoint(w / 4, h / 4), QPoint(w / 4, 3 * h / 4)})
            EXPECT_NEAR(qGray(panel.pixel(p)), 28, 6) << layoutName << " at " << p.x() << "," << p.y();
        for (const QPoint& p : {QPoint(3 * w / 4, h / 4), QPoint(3 * w / 4, 3 * h / 4), QPoint(w - 2, h - 2)})
            EXPECT_NEAR(qGray(panel.pixel(p)), 214, 6) << layoutName << " at " << p.x() << "," << p.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ZoomWindowTest, ::testing::ValuesIn(kZoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
