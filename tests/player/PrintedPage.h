#pragma once
// A printed page read back: the PDF a print wrote, rendered with pdftoppm, and where its
// picture landed.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

// The rectangle of the non-white pixels of an image (null when it is all white).
inline QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Renders page 1 of a PDF at 20 dpi with pdftoppm.
inline QImage RenderedPage(const QString& pdf, const QString& folder)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, folder + QStringLiteral("/page")});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(folder + QStringLiteral("/page.png"));
}
