/*
 * Prints a captured frame through a QPrinter that is made on the first print and then kept, so the
 * printer and settings chosen by the dialog (or the injected setup) stay for the next print.
 * PictureRect works out where the picture goes, and PrintCapturedFrame reports Printed, Cancelled
 * or Failed.
 */
#include "FramePrinter.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

CFramePrinter::CFramePrinter(PrinterSetup setup) : m_setup(std::move(setup)) {}

CFramePrinter::~CFramePrinter() = default;

void CFramePrinter::SetPrinterSetup(PrinterSetup setup)
{
    m_setup = std::move(setup);
}

QRect CFramePrinter::PictureRect(QSize page, QSize picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    const qint64 roomWidth = page.width() - 2 * kLeft;
    // The bottom margin is kLeft as well. For example, a 4800x6600 page and a 640x480 picture give
    // room of 4752x6352 and a height of 4752*480/640 = 3564, so the rect is (24, 224, 4752, 3564).
    // qint64 keeps these products from overflowing.
    const qint64 roomHeight = page.height() - kTop - kLeft;
    if (roomWidth <= 0 || roomHeight <= 0)
        return {};
    qint64 width = roomWidth;
    qint64 height = width * picture.height() / picture.width();
    if (height > roomHeight) { // a tall picture (or a landscape page): the height decides
        height = roomHeight;
        width = height * picture.width() / picture.height();
    }
    // Extreme shapes can round down to zero: a 10000x1 picture across 4752 units of width gets a
    // height of 0.
    if (width <= 0 || height <= 0)
        return {};
    return QRect(kLeft, kTop, int(width), int(height));
}

bool CFramePrinter::ShowPrintDialog(QPrinter& printer, QWidget* owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, 1);
    return dialog.exec() == QDialog::Accepted;
}

CFramePrinter::Outcome CFramePrinter::PrintCapturedFrame(const QImage& picture, QWidget* owner)
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *m_printer;
    printer.setDocName(QStringLiteral("BmpView Document"));
    printer.setFromTo(1, 1);
    const bool chosen = m_setup ? m_setup(printer, owner) : ShowPrintDialog(printer, owner);
    if (!chosen)
        return Outcome::Cancelled;
    const QRect target = PictureRect(printer.pageRect(QPrinter::DevicePixel).size().toSize(), picture.size());
    if (target.isEmpty())
        return Outcome::Failed;
    QPainter painter;
    if (!painter.begin(&printer))
        return Outcome::Failed;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture, picture.rect());
    const bool ended = painter.end();
    // A failed end, or a printer left in its error state, counts as Failed.
    return ended && printer.printerState() != QPrinter::Error ? Outcome::Printed : Outcome::Failed;
}
