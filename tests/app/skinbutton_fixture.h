#pragma once
// Skin images for the control tests, painted here as solid-colour frames so that what a
// control draws can be told apart by colour; the real skin bitmaps play no part.

#include "app/ResourceManager.h"
#include "app/SkinImage.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class SkinImagesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousFolder = CSkinImage::ResourceFolder();
        CSkinImage::SetResourceFolder(m_dir.path());
        GetResourceManager()->Clear();
    }

    void TearDown() override
    {
        GetResourceManager()->Clear();
        CSkinImage::SetResourceFolder(m_previousFolder);
    }

    // A strip of equal frames, frame i filled with colours[i], stored under id.
    void AddStrip(int id, const QString& name, const std::vector<QColor>& colours, int frameWidth, int height,
        COLORREF transparent = CLR_NONE)
    {
        QImage image(frameWidth * static_cast<int>(colours.size()), height, QImage::Format_RGB32);
        QPainter dc(&image);
        for (std::size_t i = 0; i < colours.size(); ++i)
            dc.fillRect(static_cast<int>(i) * frameWidth, 0, frameWidth, height, colours[i]);
        dc.end();
        AddImage(id, name, image, static_cast<unsigned>(colours.size()), transparent);
    }

    // Any picture as an image of frameCount frames (0 = plain) under id.
    void AddImage(
        int id, const QString& name, const QImage& image, unsigned frameCount, COLORREF transparent = CLR_NONE)
    {
        ASSERT_TRUE(image.save(m_dir.filePath(name), "BMP"));
        GetResourceManager()->SetImage(id, CreateSkinImage(name, frameCount, transparent));
    }

    static QColor PixelOf(QWidget& widget, int x, int y)
    {
        return widget.grab().toImage().pixelColor(x, y);
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
};
