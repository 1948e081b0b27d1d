/*
 * Produces the map page and the script calls that pass positions to it. PageText fills page.html's
 * service placeholder with a Baidu, Google or Leaflet script from compiled-in resources. Write
 * saves the page atomically and publishes it through CMapScheme. SetLatLagCall takes coordinates
 * written as degrees times 100 plus minutes, checks them with IsReportable, converts them with
 * ToDecimalDegrees and formats them with six decimals.
 */
#include "MapPage.h"

#include "MapScheme.h"

#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// The page (res/map/page.html) takes the script part of its map service at {{SERVICE_SCRIPT}}:
// OpenStreetMap through Leaflet, Google Maps with the user's key, or Baidu Maps over https.
QString MapResource(const char* name)
{
    QFile file(QStringLiteral(":/map/") + QLatin1String(name)); // compiled in, so always there
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString NumberText(double value)
{
    return QString::number(value, 'f', 6); // '.' in every locale, like "%lf" in the C locale
}
} // namespace

MapPageOptions CMapPage::UserOptions()
{
    MapPageOptions options;
    options.leafletFolder = QString::fromLatin1(kLeafletFolder);
    QString key;
    // The stored key is used only when ReadIniString returns 0 and the key is well formed.
    // Otherwise googleKey stays empty, and PageText uses Leaflet unless language is 2.
    if (ReadIniString(QString::fromLatin1(kKeySetting), &key) == 0 && IsWellFormedGoogleKey(key))
        options.googleKey = key;
    return options;
}

bool CMapPage::IsWellFormedGoogleKey(const QString& key)
{
    // Exactly 39 characters, each a letter, a digit, '_' or '-'; the static pattern is built once,
    // on first use.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{39}$"));
    return pattern.match(key).hasMatch();
}

QByteArray CMapPage::PageText(int language, const MapPageOptions& options)
{
    QString script;
    if (language == 2)
        script = MapResource("baidu.html");
    else if (IsWellFormedGoogleKey(options.googleKey))
        script = MapResource("google.html").replace(QLatin1String("{{GOOGLE_KEY}}"), options.googleKey);
    else
        script = MapResource("leaflet.html").replace(QLatin1String("{{LEAFLET_FOLDER_URL}}"), QLatin1String(CMapScheme::kLeafletPath));
    // The placeholder is replaced together with the line break that follows it.
    const QByteArray page = MapResource("page.html").replace(QLatin1String("{{SERVICE_SCRIPT}}\n"), script).toUtf8();
    // Language 1 gets the page without a UTF-8 byte order mark; every other language gets one in
    // front.
    return language == 1 ? page : kByteOrderMark + page;
}

QString CMapPage::Write(const QString& folder, int language, const MapPageOptions& options)
{
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
    QSaveFile file(path);
    // QSaveFile replaces path only on commit, so a failed write leaves any earlier page in place
    // and returns an empty path; Publish runs only after a successful commit.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(PageText(language, options));
    if (!file.commit())
        return {};
    CMapScheme::Publish(path, options.leafletFolder);
    return path;
}

double CMapPage::ToDecimalDegrees(double nmea)
{
    // For example, 3731.5 gives 37 whole degrees plus 31.5 / 60 = 0.525, so 37.525; -12230 gives
    // -122 plus -30 / 60, so -122.5.
    const double degrees = std::trunc(nmea / 100.0); // toward zero: keeps the sign
    return degrees + ((nmea / 100.0 - degrees) * 100.0) / 60.0;
}

void CMapPage::ToDecimalDegrees(double longitude, double latitude, double* longitudeDegrees, double* latitudeDegrees)
{
    *longitudeDegrees = ToDecimalDegrees(longitude);
    *latitudeDegrees = ToDecimalDegrees(latitude);
}

// With maxDegrees 180, 18030 fails the bound, 12360 fails the minutes test and 12359.9 passes; NaN
// and infinities always fail.
bool CMapPage::IsReportable(double nmea, double maxDegrees)
{
    // At most maxDegrees * 100 with minutes below 60 is at most maxDegrees once converted.
    return std::isfinite(nmea) && std::fabs(nmea) <= maxDegrees * 100.0 && std::fmod(std::fabs(nmea), 100.0) < 60.0;
}

QString CMapPage::SetLatLagCall(double longitude, double latitude, int firstPoint)
{
    // A zero or out-of-range coordinate gives an empty call. Otherwise the result looks like
    // setLatLag("126.500000", "37.525000"); with longitude first, plus a third quoted argument
    // only when firstPoint is 0 or more.
    if (longitude == 0.0 || latitude == 0.0 || !IsReportable(longitude, 180.0) || !IsReportable(latitude, 90.0))
        return {};
    double longitudeDegrees = 0, latitudeDegrees = 0;
    ToDecimalDegrees(longitude, latitude, &longitudeDegrees, &latitudeDegrees);
    QString call = QStringLiteral("setLatLag(\"%1\", \"%2\"").arg(NumberText(longitudeDegrees), NumberText(latitudeDegrees));
    if (firstPoint >= 0)
        call += QStringLiteral(", \"%1\"").arg(firstPoint);
    return call + QStringLiteral(");");
}
