#include "platform/RecorderModels.h"

#include <array>

namespace {

constexpr std::array kAviPrefixes {
    RecordingPrefix {"alwa_", KIND_ALWAYS},
    RecordingPrefix {"event_", KIND_EVENT},
    RecordingPrefix {"user_", KIND_USER},
    RecordingPrefix {"motion_", KIND_MOTION},
};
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

constexpr RecorderFamily Avi = RecorderFamily::Avi;
constexpr RecorderFamily Mp4 = RecorderFamily::Mp4;

const RecorderModelInfo kModels[] = {
    // model          family ini text       prefix radio  caption      prefixes           extra box
    {ModelK210,       Avi, "K210",          false, 4108, "K210 HX",   kAviPrefixes,      false},
    {ModelK230,       Avi, "K230",          false, 4109, "K230 HX",   kAviPrefixes,      false},
    {ModelK240,       Avi, "K240",          false, 4110, "K240 Twin", kAviPrefixes,      false},
    {ModelK240Max,    Avi, "K240Max",       false, 4111, "K240 Max",  kAviPrefixes,      false},
    {ModelK250,       Avi, "K250",          false, 4112, "K250",      kAviPrefixes,      false},
    {ModelK220,       Mp4, "K220",          false, 4113, "K220 PX",   kMp4Prefixes,      false},
    {ModelK260,       Mp4, "K260",          false, 4114, "K260 PX",   kMp4Prefixes,      false},
    {ModelK270,       Mp4, "K270",          true,  4115, "K270",      kMp4LaterPrefixes, true},
    {ModelK280,       Mp4, "K280",          false, 4116, "K280",      kMp4LaterPrefixes, true},
    {ModelK290,       Mp4, "K290",          false, 4117, "K290",      kMp4LaterPrefixes, true},
    {ModelK310,       Mp4, "K310",          true,  4118, "K310",      kMp4LaterPrefixes, true},
    {ModelK270Mark2,  Mp4, "K270 Mark 2",   true,  4119, "K270 M",    kMp4LaterPrefixes, true},
    {ModelK270X,      Mp4, "K270X",         true,  4120, "K270 X",    kMp4LaterPrefixes, true},
    {ModelK310Mark2,  Mp4, "K310 Mark 2",   true,  4121, "K310 M",    kMp4LaterPrefixes, true},
    {ModelK300,       Mp4, "K300",          false, 4122, "K300",      kMp4LaterPrefixes, true},
};

} // namespace

std::span<const RecorderModelInfo> RecorderModels()
{
    return kModels;
}

const RecorderModelInfo* FindRecorderModel(int model)
{
    for (const RecorderModelInfo& info : kModels)
        if (info.model == model)
            return &info;
    return nullptr;
}

const RecorderModelInfo* FindRecorderModelByIniName(const QString& text)
{
    const RecorderModelInfo* found = nullptr;
    qsizetype foundLength = -1;
    for (const RecorderModelInfo& info : kModels) {
        const QLatin1String name(info.iniText);
        if ((info.prefixRule ? text.startsWith(name) : text == name) && name.size() > foundLength) {
            found = &info;
            foundLength = name.size();
        }
    }
    return found;
}

const char* RecordingPrefixFor(const RecorderModelInfo& info, RecordingKind kind)
{
    for (const RecordingPrefix& prefix : info.recordingPrefixes)
        if (prefix.kind == kind)
            return prefix.text;
    return nullptr;
}
