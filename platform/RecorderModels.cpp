/*
 * Holds one constant row per recorder model and answers lookups over the rows: by model value, by
 * stored ini text, by capability flag as a bit mask, and a model's file-name prefix for a
 * recording kind. Each row points through a span at one of three shared prefix arrays. Every
 * lookup is a linear scan in table order, so where several rows or prefixes fit, table order or
 * name length decides, as each function states.
 */
#include "platform/RecorderModels.h"

#include <array>

namespace {

// Used only by the AVI rows, with one prefix per kind. No entry has the lane or collision kinds,
// so RecordingPrefixFor gives nullptr for those kinds on these models.
constexpr std::array kAviPrefixes {
    RecordingPrefix {"alwa_", KIND_ALWAYS},
    RecordingPrefix {"event_", KIND_EVENT},
    RecordingPrefix {"user_", KIND_USER},
    RecordingPrefix {"motion_", KIND_MOTION},
};
// Used by the first two MP4 rows. The later list below names two prefixes for KIND_EVENT, and
// RecordingPrefixFor returns the first of them, "event_".
constexpr std::array kMp4Prefixes {
    RecordingPrefix {"alwa_", KIND_ALWAYS},
    RecordingPrefix {"evnt_", KIND_EVENT},
    RecordingPrefix {"user_", KIND_USER},
    RecordingPrefix {"park_", KIND_MOTION},
};
// From the K270 on the recorders name G-sensor, collision and lane events apart.
constexpr std::array kMp4LaterPrefixes {
    RecordingPrefix {"alwa_", KIND_ALWAYS},
    RecordingPrefix {"event_", KIND_EVENT},
    RecordingPrefix {"evtG_", KIND_EVENT},
    RecordingPrefix {"evtC_", KIND_EVENT_C},
    RecordingPrefix {"evtL_", KIND_EVENT_L},
    RecordingPrefix {"user_", KIND_USER},
    RecordingPrefix {"motion_", KIND_MOTION},
};

// Short aliases let each table row keep its column layout. o reads as a set flag and _ as a
// cleared one, in the column order listed below.
constexpr RecorderFamily Avi = RecorderFamily::Avi;
constexpr RecorderFamily Mp4 = RecorderFamily::Mp4;
constexpr ConfigDialogKind T130 = ConfigDialogKind::Template130;
constexpr ConfigDialogKind T137 = ConfigDialogKind::Template137;
constexpr bool o = true;
constexpr bool _ = false;

// The capability columns, in the order of RecorderModelInfo: later generation, OBD mode,
// Wi-Fi, large event share, compact pages, newer route log, newer OBD log, missing-log
// warning; defaults: channels, fine quality, mph for English, strong vibrator, vibrator off;
// settings pages: video quality, format after a quality change, format after saving, rear
// tinting, rear mirror, viewing angle, recording channels, rear LED follows the channels, rear
// LED's own field, pre-event, motion areas, fewer OBD save rates, own screen-saver wording,
// voice languages for Korean, Korean safe-driving service, vibrator left in the image.
const RecorderModelInfo kModels[] = {
    // model         family ini text     rule radio caption      picture        shown dialog code prefixes        strip box capabilities
    {ModelK210,      Avi, "K210",        _, 4108, "K210 HX",   "k210.bmp",     o, T130, 1,  kAviPrefixes,      161, _, _, o, o, _, _, _, _, o, _, _, _, _, _, o, _, _, o, o, _, _, _, _, o, o, _, _, _, _, _},
    {ModelK230,      Avi, "K230",        _, 4109, "K230 HX",   "k230.bmp",     o, T130, 1,  kAviPrefixes,      161, _, _, o, o, _, _, _, _, o, _, _, _, _, _, o, o, _, o, o, _, _, _, _, _, o, _, _, _, _, _},
    {ModelK240,      Avi, "K240",        _, 4110, "K240 Twin", "k240.bmp",     o, T130, 1,  kAviPrefixes,      161, _, _, o, _, _, _, _, _, o, _, _, _, _, _, o, o, _, o, o, _, _, _, _, _, o, _, _, o, _, _},
    {ModelK240Max,   Avi, "K240Max",     _, 4111, "K240 Max",  "K240Max.bmp",  o, T130, 1,  kAviPrefixes,      161, _, _, o, _, _, _, _, _, o, _, _, _, _, _, o, o, _, o, o, _, _, _, _, _, o, _, _, o, _, _},
    {ModelK250,      Avi, "K250",        _, 4112, "K250",      "k250.bmp",     o, T130, 1,  kAviPrefixes,      161, _, _, o, _, _, _, _, _, o, _, _, _, _, _, o, _, _, _, _, _, _, _, _, _, o, _, _, o, _, _},
    {ModelK220,      Mp4, "K220",        _, 4113, "K220 PX",   "k220.bmp",     o, T130, 1,  kMp4Prefixes,      161, _, _, o, _, _, _, _, _, o, _, _, o, _, _, _, _, _, o, o, _, _, _, _, _, _, o, o, _, _, _},
    {ModelK260,      Mp4, "K260",        _, 4114, "K260 PX",   "k260.bmp",     o, T130, 1,  kMp4Prefixes,      161, _, _, o, _, _, _, _, _, o, _, _, o, _, _, _, _, _, o, o, _, _, _, _, _, _, o, o, _, _, _},
    {ModelK270,      Mp4, "K270",        o, 4115, "K270",      "k270.bmp",     o, T130, 5,  kMp4LaterPrefixes, 161, o, o, _, o, o, o, o, _, _, o, _, _, o, _, o, o, o, o, o, _, o, o, _, _, o, _, _, _, o, _},
    {ModelK280,      Mp4, "K280",        _, 4116, "K280",      "k280.bmp",     o, T130, 1,  kMp4LaterPrefixes, 161, o, o, o, _, _, _, o, o, o, o, o, _, _, _, o, o, _, o, o, o, o, _, _, _, o, _, _, o, _, o},
    {ModelK290,      Mp4, "K290",        _, 4117, "K290",      "k290.bmp",     o, T130, 1,  kMp4LaterPrefixes, 162, o, o, o, _, _, _, o, o, o, o, o, _, _, _, o, o, _, o, o, o, o, _, _, _, o, _, _, _, _, o},
    {ModelK310,      Mp4, "K310",        o, 4118, "K310",      "k310.bmp",     o, T137, 32, kMp4LaterPrefixes, 161, o, o, _, o, o, o, o, o, o, o, _, _, o, _, o, o, _, o, o, o, o, o, _, _, o, _, _, _, o, _},
    {ModelK270Mark2, Mp4, "K270 Mark 2", o, 4119, "K270 M",    "k270M2.bmp",   o, T137, 34, kMp4LaterPrefixes, 161, o, o, _, o, _, o, o, o, o, _, _, _, _, _, o, o, _, o, o, o, o, o, _, _, o, _, _, _, _, _},
    {ModelK270X,     Mp4, "K270X",       o, 4120, "K270 X",    "k270X.bmp",    o, T137, 38, kMp4LaterPrefixes, 161, o, o, _, o, _, o, o, o, o, _, _, _, _, o, o, o, _, o, _, _, o, o, o, _, o, _, _, _, _, _},
    {ModelK310Mark2, Mp4, "K310 Mark 2", o, 4121, "K310 M",    "k310M2.bmp",   o, T137, 35, kMp4LaterPrefixes, 161, o, o, _, o, _, o, o, o, o, _, _, _, _, _, o, o, _, o, o, o, o, o, _, _, o, _, _, _, _, _},
    {ModelK300,      Mp4, "K300",        _, 4122, "K300",      "k300.bmp",     _, T130, 1,  kMp4LaterPrefixes, 161, o, o, o, o, _, _, _, _, o, _, _, _, _, _, o, o, _, o, o, _, _, _, _, _, o, _, _, _, _, o},
};

} // namespace

std::span<const RecorderModelInfo> RecorderModels()
{
    return kModels;
}

const RecorderModelInfo* FindRecorderModel(int model)
{
    // The pointer returned points into the static table and stays valid for the whole run.
    for (const RecorderModelInfo& info : kModels)
        if (info.model == model)
            return &info;
    return nullptr;
}

const RecorderModelInfo* FindRecorderModelByIniName(const QString& text)
{
    // foundLength starts at -1, so the first fitting name is taken whatever its length. A later
    // name replaces it only when strictly longer, so of two fitting names of equal length the
    // earlier row wins.
    const RecorderModelInfo* found = nullptr;
    qsizetype foundLength = -1;
    for (const RecorderModelInfo& info : kModels) {
        const QLatin1String name(info.iniText);
        // Rows without the prefix rule need an exact match. Example: if prefix-rule names of 4 and
        // 5 characters both begin the text, the 4-character row is taken first, then replaced by
        // the 5-character one since 5 > 4.
        if ((info.prefixRule ? text.startsWith(name) : text == name) && name.size() > foundLength) {
            found = &info;
            foundLength = name.size();
        }
    }
    return found;
}

std::uint32_t ModelsWhere(bool RecorderModelInfo::*capability)
{
    std::uint32_t mask = 0;
    for (const RecorderModelInfo& info : kModels)
        if (info.*capability)
            mask |= ModelBit(info.model);
    return mask;
}

std::uint32_t ModelsWithout(bool RecorderModelInfo::*capability)
{
    std::uint32_t mask = 0;
    // This mask is built from the rows, not as the complement of ModelsWhere. Bits of values that
    // are no model, bit 31 included, stay clear.
    for (const RecorderModelInfo& info : kModels)
        if (!(info.*capability))
            mask |= ModelBit(info.model);
    return mask;
}

bool ModelHas(int model, bool RecorderModelInfo::*capability)
{
    const RecorderModelInfo* info = FindRecorderModel(model);
    // An unknown value gives nullptr, which short-circuits to false before the member pointer is
    // read.
    return info && info->*capability;
}

const char* RecordingPrefixFor(const RecorderModelInfo& info, RecordingKind kind)
{
    // Scans in array order, so a kind listed twice returns its earlier prefix. KIND_UNKNOWN
    // appears in no array and always gives nullptr.
    for (const RecordingPrefix& prefix : info.recordingPrefixes)
        if (prefix.kind == kind)
            return prefix.text;
    return nullptr;
}
