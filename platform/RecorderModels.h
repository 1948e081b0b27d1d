#pragma once
// Everything that tells one recorder model from another, one row per model: its names, its
// Select Model radio, its Device Settings dialog and config.bin model code, the names its
// recorder gives the recordings and how it lays out their telemetry, and what it can do.
// Every layer reads the models from here, so a new model is one more row (plus its texts and
// pictures), and code asks for a capability (ModelsWhere, a row's flag), never for a list of
// model numbers. QtCore only.

#include "platform/RecorderTypes.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <span>

// Model sets as bit masks: one bit per model index 0-30; every negative (or larger) index
// shares bit 31.
constexpr std::uint32_t ModelBit(int model)
{
    return (model >= 0 && model <= 30) ? (1u << model) : (1u << 31);
}
constexpr std::uint32_t ModelMask(std::initializer_list<int> models)
{
    std::uint32_t mask = 0;
    for (int model : models)
        mask |= ModelBit(model);
    return mask;
}
constexpr std::uint32_t AllModels = 0xFFFFFFFFu;

// Which Device Settings dialog edits the model's card: template 130 (CDeviceSettingsDlg) or
// template 137 (CDeviceSettingsDlgV2).
enum class ConfigDialogKind {
    Template130,
    Template137,
};

// What a recording's file-name prefix says it is.
enum RecordingKind : int {
    KIND_ALWAYS,
    KIND_EVENT,
    KIND_EVENT_L,
    KIND_EVENT_C,
    KIND_USER,
    KIND_MOTION,
    KIND_UNKNOWN,
};

struct RecordingPrefix {
    const char* text;
    RecordingKind kind;
};

enum class RecorderFamily {
    Avi, // the older recorders
    Mp4, // the newer ones
};

struct RecorderModelInfo {
    RecorderModel model;
    RecorderFamily family;
    const char* iniText;   // written to and read from the ini key "model"
    bool prefixRule;       // read when the stored text begins with iniText
    int radioId;           // its Select Model radio
    const char* caption;   // that radio's caption
    const char* skinPicture; // the main window's picture of it (skin bitmap)
    bool selectable;       // the radio is shown (the K300's is hidden and disabled)
    ConfigDialogKind settingsDialog;
    // config.bin offset 4; 1 for the models without a code of their own, whose cards are
    // not tested for it.
    std::uint32_t configModelCode;
    // The prefixes its recorder begins file names with, in the order a name is tried
    // against them.
    std::span<const RecordingPrefix> recordingPrefixes;
    // Resource id of the recording list's kind pictures: 161 (six pictures) or 162 (ten,
    // with the lane and collision events, whose kinds only this strip's models show).
    int kindPictureStrip;
    // MP4 recordings: the telemetry track has one more box after its track header.
    bool telemetryTrackHasExtraBox;

    // Capabilities.
    bool laterGeneration;      // from the K270 on: later defaults, ADAS with vibrator, model code stamped
    bool hasObdMode;           // the OBD variant of the settings can be chosen
    bool hasWifi;              // Wi-Fi name and password on the card
    bool largeEventShare;      // template 130: at least 10 % kept for events (default 10/20), as template 137 always does
    bool compactSettingsPages; // template 130: the compact Additional page and the multi-language Audio page
    bool mp4RouteLog;          // its route log has the newer 44-byte records
    bool mp4ObdLog;            // its OBD log has the newer 72-byte records
    bool warnsOfMissingLog;    // template 130: the Information tab warns when the card holds no log
    // Factory defaults that single out a few models.
    bool channelDefaults;      // template 130: viewing angle and recording channels written (0)
    bool fineQualityDefaults;  // template 130: video quality 2 and FVSA sensitivity 1
    bool mphForEnglish;        // template 130: mph when the UI is English
    bool strongVibrator;       // template 130: vibrator 2
    bool vibratorOff;          // template 137: no vibrator: written off, and its setting hidden
    // What the settings pages show.
    bool hasVideoQuality;          // the quality row (without it brightness is on top, WDR beside it)
    bool qualityChangeNeedsFormat; // the card must be formatted after a quality change
    bool formatsAfterSaving;       // ... in the recorder, after the settings are saved
    bool hasRearTinting;           // older page: the rear tint
    bool hasRearMirror;            // the rear reverse
    bool hasViewingAngle;
    bool hasRecordingChannels;
    bool rearLedFollowsChannels;   // the rear security LED goes off with the rear camera
    bool rearLedOwnField;          // the rear security LED has a field of its own (1 is on)
    bool hasPreEvent;              // older page: the pre-event recording
    bool hasMotionAreas;           // parking page: the motion area groups and lamps
    bool fewerObdSaveRates;        // one or two driving-information saves a second, in their own words
    bool ownScreenSaverWording;    // the screen saver's "Customize" in the first newer recorders' words
    bool voiceLanguagesForKorean;  // a Korean UI still offers the voice language
    bool koreanSafeDriving;        // the Korean safe-driving assistant on the GPS page
    bool vibratorLeftInImage;      // the card's defaults leave the vibrator record unset
};

// Every model in value order (0-4, then 10-19).
std::span<const RecorderModelInfo> RecorderModels();
// The row of a model; nullptr for a value that is no model.
const RecorderModelInfo* FindRecorderModel(int model);
// The model a stored ini text names: an exact name, or one that a prefix-rule name begins
// (the longest such name, so "K270X..." is not read as "K270"). Case-sensitive; nullptr when
// no name fits.
const RecorderModelInfo* FindRecorderModelByIniName(const QString& text);
// The models that have a capability, as a ModelMask.
std::uint32_t ModelsWhere(bool RecorderModelInfo::*capability);
// The models that lack it.
std::uint32_t ModelsWithout(bool RecorderModelInfo::*capability);
// A capability of a model; false for a value that is no model.
bool ModelHas(int model, bool RecorderModelInfo::*capability);
// The first prefix the model's recorder writes for a kind; nullptr when it writes none.
const char* RecordingPrefixFor(const RecorderModelInfo& info, RecordingKind kind);
