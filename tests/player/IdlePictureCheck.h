#pragma once
// What a video view shows while it idles, as the view tests compare it: its idle picture drawn
// over the whole view, and the notice on it.

#include "app/SkinImage.h"
#include "player/VideoViewBase.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

// The pixels of the view that are not the picture scaled smoothly over the whole view (a notice
// shown on it left out).
inline int PixelsOffThePicture(CVideoViewBase* view, CSkinImage& picture)
{
    SIZE natural {};
    if (!picture.GetSize(&natural)) // loads it
        return view->width() * view->height();
    QImage expected(view->size(), QImage::Format_RGB32);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(expected.rect(), picture.Bitmap());
    painter.end();
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != expected.size())
        return view->width() * view->height();
    const QLabel* notice = view->findChild<QLabel*>();
    const QRect noticeRect = notice && notice->isVisible() ? notice->geometry() : QRect();
    int off = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!noticeRect.contains(x, y) && shown.pixel(x, y) != expected.pixel(x, y))
                ++off;
    return off;
}

// A notice shown on the view lies within it and has room for all its lines.
inline bool NoticeFitsItsView(const CVideoViewBase* view)
{
    const QLabel* notice = view->findChild<QLabel*>();
    return notice && notice->isVisible() && view->rect().contains(notice->geometry())
        && notice->heightForWidth(notice->width()) <= notice->height();
}
