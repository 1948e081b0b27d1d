/*
 * Maps a UI language to Qt's qtbase catalog and installs that catalog from Qt's translations
 * folder, so the texts Qt draws follow the window's language.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString QtCatalogNameForLanguage(UiLanguage language)
{
    switch (language) {
    case LanguageKorean: return QStringLiteral("qtbase_ko");
    case LanguageChinese: return QStringLiteral("qtbase_zh_CN");
    // English and any other value have no catalog, so nothing is installed.
    default: return {};
    }
}

bool InstallQtTranslations(UiLanguage language)
{
    const QString name = QtCatalogNameForLanguage(language);
    if (name.isEmpty())
        return false;
    // Owned by the application, so it lives as long as the texts it translates.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A catalog that fails to load is deleted at once, instead of staying owned by the
        // application.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
