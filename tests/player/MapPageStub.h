#pragma once
// The map page without network: a stand-in for the map library that records the markers it
// is asked to draw, a wrapper that keeps every setLatLag call, and a way to read values back.

#include <QDir>
#include <QFile>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <gtest/gtest.h>

// Records the markers the page places, like Leaflet would draw them.
inline const char* const kLeafletStub = R"js(
var stubMarkers = [];
var L = {
  map: function () { return { setView: function () { return this; }, removeLayer: function () {},
                              getZoom: function () { return 15; } }; },
  tileLayer: function () { return { addTo: function () { return this; } }; },
  marker: function (position) { stubMarkers.push(position); return { addTo: function () { return this; } }; }
};
)js";

// Writes the stand-in library (leaflet.js and an empty leaflet.css) into folder.
inline bool WriteLeafletStub(const QDir& folder)
{
    QFile script(folder.filePath(QStringLiteral("leaflet.js")));
    if (!script.open(QIODevice::WriteOnly) || script.write(kLeafletStub) < 0)
        return false;
    return QFile(folder.filePath(QStringLiteral("leaflet.css"))).open(QIODevice::WriteOnly);
}

// Wraps the page's setLatLag so that every call's arguments are kept.
inline const char* const kRecordCalls = R"js(
var recordedCalls = [];
var pageSetLatLag = setLatLag;
setLatLag = function () { recordedCalls.push(Array.prototype.slice.call(arguments)); return pageSetLatLag.apply(this, arguments); };
)js";

inline QVariant Evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    return result;
}
