#include "MapPage.h"

#include "app/Settings.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <cmath>

namespace {
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// What every page shares: the full-window canvas, silent script errors, the start position.
const char* const kPageHead = R"js(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta http-equiv="x-ua-compatible" content="IE=11">
<meta name="viewport" content="initial-scale=1.0, user-scalable=no">
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden;
  background-color: #F4F5F7; font-family: Arial, Helvetica, sans-serif; font-size: 12px; }
#map_canvas { width: 100%; height: 100%; overflow: hidden; }
</style>
<script>
var errorMessage = "", errorFile = "", errorLine = 0;
window.onerror = function (message, file, line) {
  errorMessage = message; errorFile = file; errorLine = line;
  return true;
};
var startLatitude = 37.557028, startLongitude = 126.864494;
var map = null, marker = null;
function GUnload() {}
</script>
)js";

const char* const kPageBody = R"js(</head>
<body scroll="no" silent="true" onload="load()" onunload="GUnload()">
<div id="map_canvas"></div>
</body>
</html>
)js";

// OpenStreetMap through Leaflet; %1 is the folder URL of the installed library.
const char* const kLeafletScript = R"js(<link rel="stylesheet" href="%1/leaflet.css">
<script src="%1/leaflet.js"></script>
<script>
function load() {
  if (map || typeof L === "undefined") return;
  map = L.map("map_canvas").setView([startLatitude, startLongitude], 15);
  L.tileLayer("https://tile.openstreetmap.org/{z}/{x}/{y}.png",
    { maxZoom: 19, attribution: "&copy; OpenStreetMap" }).addTo(map);
  marker = L.marker([startLatitude, startLongitude], { title: startLatitude + ", " + startLongitude }).addTo(map);
}
function setLatLag(Longitude, Latitude, bFirst) {
  if (!map) return;
  var position = [parseFloat(Latitude), parseFloat(Longitude)];
  if (marker) map.removeLayer(marker);
  marker = L.marker(position, { title: Latitude + ", " + Longitude }).addTo(map);
  map.setView(position, map.getZoom());
}
</script>
)js";

// Google Maps; %1 is the user's key.
const char* const kGoogleScript = R"js(<script>
var info = null;
function load() {
  if (map || typeof google === "undefined" || !google.maps) return;
  var centre = new google.maps.LatLng(startLatitude, startLongitude);
  map = new google.maps.Map(document.getElementById("map_canvas"),
    { zoom: 15, center: centre, mapTypeId: google.maps.MapTypeId.ROADMAP });
  placeMarker(centre);
}
function placeMarker(position) {
  marker = new google.maps.Marker({ position: position, map: map, title: position.toString() });
  marker.addListener("click", function () {
    if (info) info.close();
    info = new google.maps.InfoWindow({ content: "TAVO<br>" + position.toUrlValue(6) });
    info.open(map, marker);
  });
}
function setLatLag(Longitude, Latitude, bFirst) {
  if (!map) return;
  if (marker) marker.setMap(null);
  var position = new google.maps.LatLng(parseFloat(Latitude), parseFloat(Longitude));
  placeMarker(position);
  map.setCenter(position);
}
</script>
<script async defer src="https://maps.googleapis.com/maps/api/js?key=%1&callback=load"></script>
)js";

// Baidu Maps, loaded over https.
const char* const kBaiduScript = R"js(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<script src="https://api.map.baidu.com/api?v=1.2&s=1"></script>
<script>
function load() {
  if (map || typeof BMap === "undefined") return;
  map = new BMap.Map("map_canvas");
  var centre = new BMap.Point(startLongitude, startLatitude);
  map.centerAndZoom(centre, 15);
  map.addControl(new BMap.NavigationControl());
  map.addControl(new BMap.ScaleControl());
  map.addControl(new BMap.OverviewMapControl());
  map.addControl(new BMap.MapTypeControl());
  map.enableScrollWheelZoom();
  marker = new BMap.Marker(centre);
  map.addOverlay(marker);
}
function setLatLag(Longitude, Latitude, bFirst) {
  if (!map) return;
  map.clearOverlays();
  var position = new BMap.Point(parseFloat(Longitude), parseFloat(Latitude));
  marker = new BMap.Marker(position);
  map.addOverlay(marker);
  map.panTo(position);
}
</script>
)js";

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
    if (ReadIniString(QString::fromLatin1(kKeySetting), &key) == 0 && IsWellFormedGoogleKey(key))
        options.googleKey = key;
    return options;
}

bool CMapPage::IsWellFormedGoogleKey(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{39}$"));
    return pattern.match(key).hasMatch();
}

QByteArray CMapPage::PageText(int language, const MapPageOptions& options)
{
    QString script;
    if (language == 2)
        script = QString::fromLatin1(kBaiduScript);
    else if (IsWellFormedGoogleKey(options.googleKey))
        script = QString::fromLatin1(kGoogleScript).arg(options.googleKey);
    else
        script = QString::fromLatin1(kLeafletScript).arg(QUrl::fromLocalFile(options.leafletFolder).toString());
    const QByteArray page = (QString::fromLatin1(kPageHead) + script + QString::fromLatin1(kPageBody)).toUtf8();
    return language == 1 ? page : kByteOrderMark + page;
}

QString CMapPage::Write(const QString& folder, int language, const MapPageOptions& options)
{
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(PageText(language, options));
    return file.commit() ? path : QString();
}

double CMapPage::ToDecimalDegrees(double nmea)
{
    const int degrees = static_cast<int>(nmea / 100.0); // truncated toward zero: keeps the sign
    return degrees + ((nmea / 100.0 - degrees) * 100.0) / 60.0;
}

void CMapPage::ToDecimalDegrees(double longitude, double latitude, double* longitudeDegrees, double* latitudeDegrees)
{
    *longitudeDegrees = ToDecimalDegrees(longitude);
    *latitudeDegrees = ToDecimalDegrees(latitude);
}

QString CMapPage::SetLatLagCall(double longitude, double latitude, int firstPoint)
{
    if (longitude == 0.0 || latitude == 0.0 || !std::isfinite(longitude) || !std::isfinite(latitude))
        return {};
    double longitudeDegrees = 0, latitudeDegrees = 0;
    ToDecimalDegrees(longitude, latitude, &longitudeDegrees, &latitudeDegrees);
    QString call = QStringLiteral("setLatLag(\"%1\", \"%2\"").arg(NumberText(longitudeDegrees), NumberText(latitudeDegrees));
    if (firstPoint >= 0)
        call += QStringLiteral(", \"%1\"").arg(firstPoint);
    return call + QStringLiteral(");");
}
