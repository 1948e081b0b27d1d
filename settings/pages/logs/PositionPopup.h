#pragma once
// The map popup that a log page opens to show the position of a row, as the page uses it. The
// main window's Position dialog stands behind it; the page only knows this interface and gets
// its popups from a factory, so it can be tried with a stand-in.
//
// The page creates at most one popup at a time and owns it: destroying the object ends the
// popup's window. When the user closes the popup, the popup posts WM_APP_POSITION_CLOSED
// (33771) to its parent and waits for the page to destroy it.

#include <QRect>
#include <QtGlobal>

#include <functional>
#include <memory>

class QWidget;

class IPositionPopup {
public:
    virtual ~IPositionPopup() = default;

    // Makes the popup window with parent as the window it reports its closing to, for the
    // record's stored position parts (degrees x 100 + minutes, minute fraction in 1/10000) and
    // the UI language of the map page. False when the window cannot be made.
    virtual bool Create(QWidget* parent, quint16 latitudeDdmm, quint16 latitudeFraction, quint16 longitudeDddmm,
        quint16 longitudeFraction, int uiLanguage) = 0;
    // Loads the map page into the popup's browser; the page does it once per popup, right
    // after Create.
    virtual void LoadMapPage() = 0;
    // Moves the map marker to NMEA ddmm.mmmm numbers, negative for west and south; nothing
    // happens while either is 0.
    virtual void ShowPosition(double longitude, double latitude) = 0;
    // Shows the popup on top of the other windows at this rectangle of the screen.
    virtual void Place(const QRect& screenRect) = 0;
};

using PositionPopupFactory = std::function<std::unique_ptr<IPositionPopup>()>;
