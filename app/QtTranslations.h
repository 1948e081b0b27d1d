#pragma once
// Qt's own texts (standard buttons, file dialogs, context menus) in the window's language.
// The program's texts come from its language catalogs; these are the ones Qt draws itself,
// which would otherwise stay English in a Korean or Chinese window.

#include "platform/RecorderTypes.h"

#include <QString>

// Qt's catalog name for a UI language ("qtbase_ko", "qtbase_zh_CN"); empty for English and
// for no language, where Qt's built-in texts are already right.
QString QtCatalogNameForLanguage(UiLanguage language);

// Installs Qt's translation of its own texts for the language into the running application,
// from Qt's translations folder. Returns false when the language needs none or when Qt's
// catalog is not installed (the texts then stay English).
bool InstallQtTranslations(UiLanguage language);
