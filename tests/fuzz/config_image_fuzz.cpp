// Fuzzes what config.bin and a card's boot sector pass through: any bytes read as either image
// (or refused by size), converted into every record, re-checksummed and completed by Save's
// checks, and a FAT volume label read and written on the bytes, all without touching memory
// outside the image or the buffer.

#include "card/ConfigCardStore.h"
#include "card/ConfigConversion.h"
#include "card/ConfigSaveChecks.h"
#include "card/FatVolumeLabel.h"
#include "card/WifiTexts.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr RecorderModel kModels[] = { ModelK210, ModelK230, ModelK240, ModelK240Max, ModelK250, ModelK220, ModelK260,
    ModelK270, ModelK280, ModelK290, ModelK310, ModelK270Mark2, ModelK270X, ModelK310Mark2, ModelK300 };

template <class Record>
void Check(const Record& r)
{
    if (r.drivingImpactLevel < 0 || r.drivingImpactLevel > 5 || r.parkingImpactLevel < 0 || r.parkingImpactLevel > 5)
        __builtin_trap();
}

void FuzzImage(ConfigImage& image, RecorderModel model, const QByteArray& bytes)
{
    const QByteArray before = image.Bytes();
    if (image.SetBytes(bytes) != (bytes.size() == image.Size()))
        __builtin_trap();
    if (bytes.size() != image.Size() && image.Bytes() != before)
        __builtin_trap(); // a refused block leaves the image as it was
    // Pad or cut to the image size so every input also reaches the converters.
    image.SetBytes(bytes.leftJustified(image.Size(), '\0', true));
    if (image.PlateText().size() > 8 || image.WifiSsid().size() > 16 || image.WifiPassword().size() > 16)
        __builtin_trap();
    ComputeConfigChecksum(image, image.WordCount());
    if (image.Checksum() != image.ExpectedChecksum())
        __builtin_trap();
    (void)model;
}

void FuzzTexts(ConfigImage& image, const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes.left(40));
    const QByteArray before = image.Bytes();
    const std::array<QString, 3> texts { text, text.mid(1), text.mid(2) };
    const ImpactThresholdCheck t = StoreImpactThresholds(image, 88, texts);
    if (t.failedAxis >= 0 && image.Bytes() != before)
        __builtin_trap();
    if (t.failedAxis < 0 && (image.U32(88) < 3 || image.U32(88) > 150))
        __builtin_trap();
    StorePlate(image, text);
    StoreWifiSsid(image, text);
    StoreWifiPassword(image, text);
    if (image.Size() != before.size())
        __builtin_trap();
}

void FuzzFatLabel(const QByteArray& bytes)
{
    const int fd = ::memfd_create("fat", MFD_CLOEXEC);
    if (fd < 0)
        return;
    if (::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size()) {
        (void)FatVolumeLabel::Read(fd);
        FatVolumeLabel::Write(fd, "TAVO");
        struct stat st;
        if (::fstat(fd, &st) != 0 || st.st_size != bytes.size())
            __builtin_trap(); // the label writer never grows the volume
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const RecorderModel model = kModels[data[0] % std::size(kModels)];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    ConfigCardStore store(model, UiLanguage(data[0] % 3), "12345678");
    store.ResetImage(data[0] & 0x80);
    store.ResetRecord(data[0] & 0x80);
    FuzzImage(store.aviConfigImage, model, bytes);
    FuzzImage(store.mp4ConfigImage, model, bytes);
    AviImageToRecord(store.aviConfigImage, store.aviConfigRecord, model);
    Mp4ImageToRecord(store.mp4ConfigImage, store.mp4ConfigRecord, model);
    Mp4ImageToRecord(store.mp4ConfigImage, store.mp4ConfigRecordV2, model);
    Check(store.aviConfigRecord);
    Check(store.mp4ConfigRecord);
    Check(store.mp4ConfigRecordV2);

    ConfigSaveInput input;
    input.plate = QString::fromLatin1(bytes.left(10));
    input.wifiSsid = QString::fromLatin1(bytes.mid(10, 16));
    input.wifiPassword = QString::fromLatin1(bytes.mid(26, 16));
    input.drivingThresholds = { QString::fromLatin1(bytes.mid(42, 6)), "0.5", "0.5" };
    input.parkingThresholds = { "0.1", QString::fromLatin1(bytes.mid(48, 6)), "0.1" };
    const ConfigSaveCheck check = store.CheckAndCompleteImage(input);
    if (check.ok && store.CurrentImage().Checksum() != store.CurrentImage().ExpectedChecksum())
        __builtin_trap();

    FuzzTexts(store.mp4ConfigImage, bytes);
    if (data[0] & 0x40)
        FuzzFatLabel(bytes);
    return 0;
}
