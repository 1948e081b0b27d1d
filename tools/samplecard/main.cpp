// tavo_samplecard: writes a sample SD card for trying the viewer without a recorder.
//
//   tavo_samplecard /tmp/card                  both families, three 60-second pairs each
//   tavo_samplecard --family avi --seconds 10 --count 2 /tmp/card
//   tavo_samplecard --model K270 /tmp/card     as a K270 records (names, telemetry layout)
//   tavo_samplecard --no-sound /tmp/card       recordings with an empty sound track
//   tavo_samplecard --frame-numbers /tmp/card  each picture shows its number

#include "SampleCardMaker.h"

#include "platform/RecorderModels.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Joins the iniText of each model RecorderModels() returns with ", ", for the --model help and its
// error message; for example, names A and B C come out as A, "B C".
QString ModelNames()
{
    QStringList names;
    for (const RecorderModelInfo& info : RecorderModels()) {
        const QString name = QString::fromLatin1(info.iniText);
        // A name with a space is quoted so that the list shows it as one value to pass to --model.
        names << (name.contains(' ') ? '"' + name + '"' : name);
    }
    return names.join(", ");
}

} // namespace

// Turns the command line into SampleCardOptions and rejects bad input with exit code 2 before
// anything is encoded; returns 1 when Make fails and 0 when it succeeds.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tavo_samplecard");
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes front and rear recordings of a drive, as a dash cam stores them, "
                                     "into <folder>/DCIM.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "The card's root folder (created when missing).");
    // The default "both" keeps the two models that SampleCardOptions starts with, K210 and K220.
    const QCommandLineOption family("family", "avi (older recorders), mp4 (newer ones) or both.", "kind", "both");
    const QCommandLineOption seconds("seconds", "Length of each recording.", "seconds", "60");
    const QCommandLineOption count("count", "Recordings per camera and family; the last one is an event.", "count", "3");
    const QCommandLineOption start("start", "Local time of the first recording, yyyy-MM-ddTHH:mm:ss.", "time");
    const QCommandLineOption numeric("numeric-gps", "Newer family: numeric GPS fixes instead of NMEA text.");
    const QCommandLineOption model("model", "One recorder model's card (file names, telemetry layout), by the name the "
                                            "viewer stores for it: " + ModelNames() + ".", "name");
    const QCommandLineOption small("small", "Small pictures (front 640x360, rear 320x180), quickly encoded, for tries and tests.");
    const QCommandLineOption noSound("no-sound", "Recordings without sound, as recorders write them with the microphone "
                                                 "off (the sound track stays, empty).");
    const QCommandLineOption frameNumbers("frame-numbers", "Each picture carries its number within its recording, as "
                                                           "digits and as a strip of blocks along its top edge "
                                                           "(read by bench/frame_number.sh).");
    parser.addOptions({family, model, seconds, count, start, numeric, small, noSound, frameNumbers});
    parser.process(app);

    QTextStream err(stderr), out(stdout);
    // Exactly one folder is accepted; none or several print the help text.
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
    // "both" needs no branch here, since options.models already holds one model of each family.
    if (kind == "avi")
        options.models = {ModelK210};
    else if (kind == "mp4")
        options.models = {ModelK220};
    // A model replaces whatever the family chose, so options.models ends up with just that model.
    if (parser.isSet(model)) {
        const RecorderModelInfo* recorder = FindRecorderModelByIniName(parser.value(model));
        if (!recorder) {
            err << "--model must be one of " << ModelNames() << '\n';
            return 2;
        }
        // isSet is true only when --family was actually typed, so the default "both" alone does
        // not trigger this error.
        if (parser.isSet(family)) {
            err << "--model names the family already; leave out --family\n";
            return 2;
        }
        options.models = {recorder->model};
    }
    // toInt clears its flag for text that is not a whole number, such as "10s", so that case fails
    // the range check below.
    bool ok1 = false, ok2 = false;
    options.seconds = parser.value(seconds).toInt(&ok1);
    options.count = parser.value(count).toInt(&ok2);
    // These limits also cap a recording at 3600 s, which is 108000 pictures at 30 fps.
    if (!ok1 || !ok2 || options.seconds < 1 || options.seconds > 3600 || options.count < 1 || options.count > 100) {
        err << "--seconds must be 1-3600 and --count 1-100\n";
        return 2;
    }
    // Without --start, options.start stays a default, invalid QDateTime and is passed to Make as
    // it is.
    if (parser.isSet(start)) {
        // With Qt::ISODate the text parses to a date and time with no offset; text that does not
        // parse gives an invalid value, which is caught below.
        options.start = QDateTime::fromString(parser.value(start), Qt::ISODate);
        if (!options.start.isValid()) {
            err << "--start must look like 2025-06-14T09:30:00\n";
            return 2;
        }
    }
    options.numericGps = parser.isSet(numeric);
    options.sound = !parser.isSet(noSound);
    options.frameNumbers = parser.isSet(frameNumbers);
    // Options are read in order, so --small overrides both sizes regardless of where it appears
    // among the arguments.
    if (parser.isSet(small)) {
        options.frontSize = QSize(640, 360);
        options.rearSize = QSize(320, 180);
        options.quickEncode = true;
    }

    CSampleCardMaker maker(options);
    QString error;
    const bool made = maker.Make(&error);
    // The list is printed even when Make fails, because files written before the failure stay on
    // the card complete.
    for (const QString& file : maker.WrittenFiles())
        out << file << '\n';
    if (!made) {
        err << "tavo_samplecard: " << error << '\n';
        return 1;
    }
    return 0;
}
