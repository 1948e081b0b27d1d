#pragma once
// Everything that tells one recorder model from another, one row per model: its names, its
// Select Model radio, the names its recorder gives the recordings and how it lays out their
// telemetry. Every layer reads the models from here, so a new model is one more row (plus its
// texts and pictures). QtCore only.

#include "platform/RecorderTypes.h"

#include <QString>

#include <span>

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
    // The prefixes its recorder begins file names with, in the order a name is tried
    // against them.
    std::span<const RecordingPrefix> recordingPrefixes;
    // MP4 recordings: the telemetry track has one more box after its track header.
    bool telemetryTrackHasExtraBox;
};

// Every model in value order (0-4, then 10-19).
std::span<const RecorderModelInfo> RecorderModels();
// The row of a model; nullptr for a value that is no model.
const RecorderModelInfo* FindRecorderModel(int model);
// The model a stored ini text names: an exact name, or one that a prefix-rule name begins
// (the longest such name, so "K270X..." is not read as "K270"). Case-sensitive; nullptr when
// no name fits.
const RecorderModelInfo* FindRecorderModelByIniName(const QString& text);
// The first prefix the model's recorder writes for a kind; nullptr when it writes none.
const char* RecordingPrefixFor(const RecorderModelInfo& info, RecordingKind kind);
