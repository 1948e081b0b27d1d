#pragma once
// Prints one captured video picture on one page: the print dialog chooses the printer (the
// choice is kept for the next print), the picture is placed 24 device units from the left
// and 224 from the top of the printable area, as wide as the page allows less 24 on each
// side, and made smaller where its height would leave the page. The job runs at once, in
// the foreground.

#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QImage;
class QPrinter;
class QWidget;

class CFramePrinter {
public:
    // Sets the printer up for a print; false cancels. The default shows the print dialog.
    using PrinterSetup = std::function<bool(QPrinter& printer, QWidget* owner)>;

    enum class Outcome { Printed, Cancelled, Failed };

    explicit CFramePrinter(PrinterSetup setup = {});
    ~CFramePrinter();
    CFramePrinter(const CFramePrinter&) = delete;
    CFramePrinter& operator=(const CFramePrinter&) = delete;

    void SetPrinterSetup(PrinterSetup setup);
    Outcome PrintCapturedFrame(const QImage& picture, QWidget* owner);

    // Where the picture goes in a printable area of the given size (device units): empty
    // for an empty picture or a page too small to hold any of it.
    static QRect PictureRect(QSize page, QSize picture);

    static constexpr int kLeft = 24;
    static constexpr int kTop = 224;

private:
    static bool ShowPrintDialog(QPrinter& printer, QWidget* owner);

    PrinterSetup m_setup;
    std::unique_ptr<QPrinter> m_printer;
};
