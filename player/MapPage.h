#pragma once
// The map page: an HTML page per UI language that shows a full-window map with one marker and
// offers the script function setLatLag(Longitude, Latitude, bFirst), which moves the marker
// to a position given as decimal-degree strings and centres the map on it (bFirst is
// accepted and ignored). The page is written as "MAP.HTM" into the process's private map
// folder. Korean and English pages use Google Maps when the user has put a key into tavo.ini,
// else OpenStreetMap tiles through the installed Leaflet; the Chinese page uses Baidu Maps.

#include <QString>

struct MapPageOptions {
    QString googleKey;     // empty: the Leaflet page
    QString leafletFolder; // where leaflet.js and leaflet.css are installed (served beside the page)
};

class CMapPage {
public:
    static constexpr const char* kFileName = "MAP.HTM";
    static constexpr const char* kKeySetting = "googlemapkey"; // tavo.ini [TAVOX]
    static constexpr const char* kLeafletFolder = "/usr/share/javascript/leaflet";

    // The options of this user: the key from tavo.ini (only a well-formed one), the
    // system's Leaflet.
    static MapPageOptions UserOptions();
    // A Google Maps key as the service issues them: 39 letters, digits, '-' and '_'.
    static bool IsWellFormedGoogleKey(const QString& key);

    // The page for a UI language (0 Korean and any unknown value, 1 English, 2 Chinese), as
    // UTF-8 bytes (the Korean and Chinese pages begin with a byte-order mark).
    static QByteArray PageText(int language, const MapPageOptions& options);

    // Writes the page into folder (replacing an earlier one) and publishes it with its
    // Leaflet folder for the map browsers (CMapScheme); the page's path, or empty when there
    // is no folder or the file could not be written.
    static QString Write(const QString& folder, int language, const MapPageOptions& options);

    // NMEA ddmm.mmmm (negative for south and west) to decimal degrees.
    static double ToDecimalDegrees(double nmea);
    static void ToDecimalDegrees(double longitude, double latitude, double* longitudeDegrees, double* latitudeDegrees);
    // Whether a receiver can report the NMEA value: finite, minutes below 60 and at
    // most maxDegrees (90 for a latitude, 180 for a longitude) either way.
    static bool IsReportable(double nmea, double maxDegrees);

    // The script call that moves the marker, with the numbers as six-decimal strings whatever
    // the locale, and the first-point flag as third argument unless it is negative. Empty
    // when either value is 0 (no fix) or not reportable (a broken or crafted recording):
    // nothing is to be called then.
    static QString SetLatLagCall(double longitude, double latitude, int firstPoint);
};
