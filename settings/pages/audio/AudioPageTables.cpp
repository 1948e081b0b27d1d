// Templates 185, 192 and 380 with their texts, fonts, the rule that hides the voice languages,
// and the bindings.

#include "settings/pages/audio/AudioPage.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "settings/pages/PageControls.h"

#include <iterator>

namespace {

using namespace PageControls;

constexpr int kKorean = 0;
constexpr int kFirstLanguage = 3612; // the radio of voice language code 0
constexpr int kLastLanguage = 3632; // code 20
constexpr int kLastCompactLanguage = 3619; // Japanese, code 7

// Whether a Korean UI shows the voice languages.
enum class KoreanVoiceLanguages {
    ByModel, // only a few models speak other languages than Korean to a Korean user
    Shown,
    Hidden,
};

// What tells the page classes apart.
struct AudioPageRow {
    AudioPageKind kind;
    int templateId;
    KoreanVoiceLanguages korean;
    FontRange skinFont;
};

const AudioPageRow kAudioPages[] = {
    { AudioPageKind::Avi, 185, KoreanVoiceLanguages::ByModel, { 3600, 3632 } },
    { AudioPageKind::Mp4, 192, KoreanVoiceLanguages::ByModel, { 3600, 3632 } },
    // The language radios keep the template's font.
    { AudioPageKind::Mp4MultiLanguage, 380, KoreanVoiceLanguages::Shown, { 3600, 3611 } },
    { AudioPageKind::Mp4MultiLanguageV2, 380, KoreanVoiceLanguages::Hidden, { 3601, 3632 } },
};

// The models whose Korean UI shows no voice language.
std::uint32_t LanguagesHiddenForKorean(KoreanVoiceLanguages korean)
{
    switch (korean) {
    case KoreanVoiceLanguages::ByModel:
        return AllModels & ~ModelsWhere(&RecorderModelInfo::voiceLanguagesForKorean);
    case KoreanVoiceLanguages::Shown:
        return 0;
    case KoreanVoiceLanguages::Hidden:
        break;
    }
    return AllModels;
}

const AudioPageRow& RowOf(AudioPageKind kind)
{
    for (const AudioPageRow& row : kAudioPages)
        if (row.kind == kind)
            return row;
    return kAudioPages[0];
}

// The voice languages by code (radio 3612 + code): the template captions of 185 and 380.
const char* const kLanguageCaptions[] = {
    "한국어", "영어", "프랑스어", "스페인어(유럽)", "아랍어", "중국어", "러시아어", "일본어", "태국어", "인도네시아어",
    "베트남어", "몽골어", "스페인어(남미)", "독일어", "터키어", "이탈리아어", "힌디어", "광둥어", "체코어", "포르투갈어",
    "말레이시아어",
};
static_assert(std::size(kLanguageCaptions) == kLastLanguage - kFirstLanguage + 1);

// The 21 radios of templates 185 and 380, row by row (0: no radio).
constexpr int kLanguageGrid[6][4] = {
    { 3612, 3613, 3614, 3615 },
    { 3616, 3617, 3618, 3619 },
    { 3620, 3621, 3623, 3622 },
    { 3632, 3625, 3626, 3627 },
    { 3628, 3629, 3630, 3631 },
    { 3624, 0, 0, 0 },
};
constexpr int kColumnX[4] = { 17, 99, 181, 263 };

int LanguageRadioWidth(int id)
{
    if (id == 3616)
        return 52; // Arabic
    if (id == 3624)
        return 100; // Spanish (South America), alone in its row
    return 75;
}

void AppendLevelRadios(std::vector<DialogControl>& controls, int firstId, int y, int cx, bool korean)
{
    const char* captions[4] = { korean ? "사용안함" : "Not Use", "1(down)", "2", "3(up)" };
    for (int i = 0; i < 4; ++i)
        controls.push_back(Option(firstId + i, { kColumnX[i], y, cx, 10 }, captions[i]));
}

DialogTemplate AudioTemplate(int templateId)
{
    const bool korean = templateId == 185;
    std::vector<DialogControl> controls;
    controls.push_back(Group(3609, { 7, 7, 341, 36 }, korean ? "마이크 설정" : "Microphone Settings"));
    AppendLevelRadios(controls, 3600, 22, 54, korean);
    // Template 185 spaces the speaker group a little wider.
    const int dy = korean ? 3 : 0;
    controls.push_back(Group(3610, { 7, 46 + dy, 341, korean ? 46 : 41 }, korean ? "스피커 설정" : "Speaker Settings"));
    controls.push_back(Box(3608, { 17, 59 + dy, 98, 10 }, korean ? "정시알림사용" : "Enable Hourly Alarm"));
    AppendLevelRadios(controls, 3604, 72 + dy, 48, korean);

    if (templateId == 192) {
        controls.insert(controls.end(), {
            Group(3611, { 7, 91, 341, 36 }, "Voice Guidance Language Settings"),
            Option(3612, { 17, 107, 75, 10 }, "Korean"), Option(3613, { 99, 107, 75, 10 }, "English"),
            Option(3617, { 181, 107, 75, 10 }, "Chinese"), Option(3619, { 263, 106, 75, 10 }, "Japanese"),
        });
        return { templateId, {}, 417, 304, std::move(controls) };
    }
    const int groupY = korean ? 101 : 93;
    controls.push_back(Group(3611, { 7, groupY, 341, 116 }, "음성안내 언어 설정"));
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int id = kLanguageGrid[row][column];
            if (id != 0)
                controls.push_back(Option(id, { kColumnX[column], groupY + 15 + 17 * row, LanguageRadioWidth(id), 10 },
                    kLanguageCaptions[id - kFirstLanguage]));
        }
    }
    return { templateId, {}, 417, 304, std::move(controls) };
}

std::vector<PageText> AudioTexts()
{
    std::vector<PageText> texts {
        { 3601, 15500 }, { 3602, 15501 }, { 3603, 15502 }, { 3605, 15503 }, { 3606, 15504 }, { 3607, 15505 },
        { 3608, 15506 }, { 3609, 15507 }, { 3610, 15508 }, { 3611, 15509 }, { 3600, 15510 }, { 3604, 15511 },
    };
    // Each language radio is named by the text of its code; the compact template lacks most.
    for (int id = kFirstLanguage; id <= kLastLanguage; ++id)
        texts.push_back({ id, 15512 + (id - kFirstLanguage) });
    return texts;
}

std::vector<LayoutRule> AudioLayout(const AudioPageRow& row, int uiLanguage)
{
    // The stored language stays and its radio is still checked while the group is hidden.
    std::vector<LayoutRule> rules;
    if (uiLanguage == kKorean && row.korean != KoreanVoiceLanguages::Shown)
        AppendRule(rules, LanguagesHiddenForKorean(row.korean), AllVariants, LayoutAction::Hide, 3611, kLastLanguage);
    return rules;
}

std::vector<SettingBinding> AudioBindings(AudioPageKind kind)
{
    using namespace ConfigField;
    // The compact page's range also spans the ids of the languages it lacks.
    const int lastLanguage = kind == AudioPageKind::Mp4 ? kLastCompactLanguage : kLastLanguage;
    return {
        Radio(3600, 3603, Microphone), Radio(3604, 3607, Speaker), Check(3608, HourlyAlarm),
        Radio(kFirstLanguage, lastLanguage, VoiceLanguage),
    };
}

} // namespace

PageDescription AudioPageDescription(AudioPageKind kind, const PageContext& context)
{
    const AudioPageRow& row = RowOf(kind);
    return { AudioTemplate(row.templateId), AudioTexts(), AudioLayout(row, context.uiLanguage), AudioBindings(kind),
        { row.skinFont } };
}
