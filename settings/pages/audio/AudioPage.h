#pragma once
// The Audio tab: microphone level, speaker volume, hourly alarm and the language of the
// recorder's voice guidance. One class serves the four page classes of the page-set table
// (CAviAudioPage on template 185, CMp4AudioPage on the compact template 192 with four
// languages, CMp4MultiLanguageAudioPage and CMp4MultiLanguageAudioPageV2 on template 380);
// AudioPageTables.cpp holds what tells them apart.

#include "settings/pages/SettingsPage.h"

enum class AudioPageKind {
    Avi, // template 185, 21 languages
    Mp4, // template 192: Korean, English, Chinese and Japanese only
    Mp4MultiLanguage, // template 380, 21 languages, the template-130 dialog
    Mp4MultiLanguageV2, // template 380, the template-137 dialog
};

PageDescription AudioPageDescription(AudioPageKind kind, const PageContext& context);

class CAudioPage : public CSettingsPage {
    Q_OBJECT
public:
    CAudioPage(AudioPageKind kind, const PageContext& context);
};
