// tavo_samplecard: writes a sample SD card for trying the viewer without a recorder.
//
//   tavo_samplecard /tmp/card                  both families, three 60-second pairs each
//   tavo_samplecard --family avi --seconds 10 --count 2 /tmp/card

#include "SampleCardMaker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tavo_samplecard");
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes front and rear recordings of a drive, as a dash cam stores them, "
                                     "into <folder>/DCIM.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "The card's root folder (created when missing).");
    const QCommandLineOption family("family", "avi (older recorders), mp4 (newer ones) or both.", "kind", "both");
    const QCommandLineOption seconds("seconds", "Length of each recording.", "seconds", "60");
    const QCommandLineOption count("count", "Recordings per camera and family; the last one is an event.", "count", "3");
    const QCommandLineOption start("start", "Local time of the first recording, yyyy-MM-ddTHH:mm:ss.", "time");
    const QCommandLineOption numeric("numeric-gps", "Newer family: numeric GPS fixes instead of NMEA text.");
    const QCommandLineOption model12("model-12", "Newer family: names and track layout of model 12 and later.");
    const QCommandLineOption small("small", "Small pictures (front 640x360, rear 320x180), quickly encoded, for tries and tests.");
    parser.addOptions({family, seconds, count, start, numeric, model12, small});
    parser.process(app);

    QTextStream err(stderr), out(stdout);
    if (parser.positionalArguments().size() != 1) {
        err << parser.helpText();
        return 2;
    }
    SampleCardOptions options;
    options.folder = parser.positionalArguments().front();
    const QString kind = parser.value(family);
    if (kind != "avi" && kind != "mp4" && kind != "both") {
        err << "--family must be avi, mp4 or both\n";
        return 2;
    }
    options.avi = kind != "mp4";
    options.mp4 = kind != "avi";
    bool ok1 = false, ok2 = false;
    options.seconds = parser.value(seconds).toInt(&ok1);
    options.count = parser.value(count).toInt(&ok2);
    if (!ok1 || !ok2 || options.seconds < 1 || options.seconds > 3600 || options.count < 1 || options.count > 100) {
        err << "--seconds must be 1-3600 and --count 1-100\n";
        return 2;
    }
    if (parser.isSet(start)) {
        options.start = QDateTime::fromString(parser.value(start), Qt::ISODate);
        if (!options.start.isValid()) {
            err << "--start must look like 2025-06-14T09:30:00\n";
            return 2;
        }
    }
    options.numericGps = parser.isSet(numeric);
    options.mp4ModelFrom12 = parser.isSet(model12);
    if (parser.isSet(small)) {
        options.frontSize = QSize(640, 360);
        options.rearSize = QSize(320, 180);
        options.quickEncode = true;
    }

    CSampleCardMaker maker(options);
    QString error;
    const bool made = maker.Make(&error);
    for (const QString& file : maker.WrittenFiles())
        out << file << '\n';
    if (!made) {
        err << "tavo_samplecard: " << error << '\n';
        return 1;
    }
    return 0;
}
