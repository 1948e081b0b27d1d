/*
 * Registers the four audio page classes with the page factory. Each factory copies the context it
 * gets, sets the family of its class and builds a CAudioPage of the matching kind.
 * AudioPageDescription then builds that page's description from the kind and the copied context.
 */
#include "settings/pages/audio/AudioPage.h"

CAudioPage::CAudioPage(AudioPageKind kind, const PageContext& context)
    : CSettingsPage(AudioPageDescription(kind, context), context)
{
}

namespace {

bool RegisterAudioPage(const char* className, AudioPageKind kind, PageFamily family)
{
    return RegisterPageFactory(className, [kind, family](const PageContext& c) {
        PageContext context = c;
        context.family = family;
        return std::unique_ptr<TemplatePage>(new CAudioPage(kind, context));
    });
}

// The && chain runs the registrations in order and stops at the first that returns false.
[[maybe_unused]] const bool registered = RegisterAudioPage("CAviAudioPage", AudioPageKind::Avi, PageFamily::Older)
    && RegisterAudioPage("CMp4AudioPage", AudioPageKind::Mp4, PageFamily::Newer)
    && RegisterAudioPage("CMp4MultiLanguageAudioPage", AudioPageKind::Mp4MultiLanguage, PageFamily::Newer)
    && RegisterAudioPage("CMp4MultiLanguageAudioPageV2", AudioPageKind::Mp4MultiLanguageV2, PageFamily::NewerV2);

} // namespace
