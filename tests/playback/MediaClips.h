#pragma once
// Short clips made with the ffmpeg command-line tool once per test run, in a temporary folder,
// and an independent decode of one frame to compare our pictures with.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <optional>

#include <functional>

namespace clips {

// Paths of the generated clips (empty string when ffmpeg failed).
QString AviWithAudio();       // 320x240, 30 fps, 3 s, H.264 + AAC
QString AviWithoutAudio();    // 320x240, 30 fps, 2 s, H.264 only
QString AviOfWidth(int width); // width x 240, 30 fps, 1 s, H.264 only
QString Mp4WithAudio();       // 320x240, 30 fps, 3 s, H.264 + AAC
// Long enough that a test on a busy machine does not reach the end while it measures or
// toggles the transport.
QString LongAviWithAudio();   // 320x240, 30 fps, 12 s, H.264 + AAC
QString LongMp4WithAudio();   // 320x240, 30 fps, 12 s, H.264 + AAC
// 640x480, 30 fps, 30 s, H.264 with AAC or alone (10 MB): more than the media library reads
// ahead of the pictures with sound, and longer than the 15 s its MP4 demuxer reads a lone
// track ahead in one round.
QString LargeMp4(bool withAudio);
// The large MP4 with sound, each picture carrying its number along its top: 16 blocks of 40 x 40
// pixels, black or white, the lowest bit on the left (CountedPictureNumber reads it back).
QString CountedMp4();
QString CountedAvi();
QString Counted(const QString& extension);
std::optional<int> CountedPictureNumber(const QImage& image);
// Footage that does not move, as a recorder writes it with sound (320x240, 7 s): a picture that
// stands still throughout, moving then black, a small light blinking in one corner, one
// picture a second. And one picture a second for 30 s without sound, as a parked car's
// recording: in MP4 its track counts thousandths (each of its 30 samples 1000 ticks), all in one
// run of samples.
enum class Footage { Still, BlackAfterMoving, ChangedCorner, OneASecond, OneASecondHalfAMinute };
QString StillFootage(Footage kind, const QString& extension);
QString LargeAvi();           // the same in AVI, with AAC: more than the older player's blocks hold
QString NotMedia();           // a text file named .avi
// A newer-family recording without sound, as the sample-card maker writes it (front camera,
// 640x360, 6 s: short enough that the library's MP4 demuxer reads all of it in one round);
// empty when the maker is not built with the tests.
QString SoundlessMp4();
// An older-family front recording as the maker writes it (640x360, 4 s), with sound or with
// its sound track left empty; empty when the maker is not built with the tests.
QString SampleCardAvi(bool sound);
QString Folder();             // the temporary folder holding them

// The frame at `seconds` decoded by ffmpeg as top-down BGR rows (width x 3 bytes each).
QByteArray DecodeFrameBgr(const QString& path, double seconds, int width, int height);

// Peak signal-to-noise ratio of two equally long byte pictures, in dB (1000 when equal).
double Psnr(const QByteArray& a, const QByteArray& b);

// Runs the Qt event loop until `done` holds or `timeoutMs` passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// How long a real player may take to open a recording: a busy two-core machine opens slowly.
constexpr int kOpenWait = 30000;

} // namespace clips
