#include "platform/core/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace platform
{

namespace
{

const QString kCatalogues = QStringLiteral(":/i18n");
const QString kJapanese = QStringLiteral("ja");

// The language part of a UI language name: "en" of "en-US", "ja" of "ja_JP".
QString LanguageOf(const QString &name)
{
    return name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

// Qt's own catalogue (buttons of message boxes, file dialogs) of `language`,
// where the system has it (Debian: qt6-translations-l10n).
void InstallQtCatalogue(QCoreApplication &app, const QString &language)
{
    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    qt->setParent(&app);
    QCoreApplication::installTranslator(qt.release());
}

} // namespace

QString TUiLanguage::Choose(const QStringList &uiLanguages, const QStringList &available)
{
    if (uiLanguages.isEmpty())
        return QStringLiteral("en");
    // No locale set: Qt names it "C" (or "POSIX").
    const QString first = uiLanguages.front();
    if (first == QLatin1String("C") || first == QLatin1String("POSIX"))
        return QString();
    for (const QString &name : uiLanguages) {
        const QString language = LanguageOf(name);
        if (language == kJapanese)
            return QString();
        if (available.contains(language))
            return language;
    }
    return QStringLiteral("en");
}

QStringList TUiLanguage::Available()
{
    QStringList languages;
    const QStringList files =
        QDir(kCatalogues).entryList({QStringLiteral("vostrel_*.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        languages << file.mid(8, file.size() - 8 - 3);
    return languages;
}

QString TUiLanguage::Install(QCoreApplication &app)
{
    const QStringList uiLanguages = QLocale::system().uiLanguages();
    const QString language = Choose(uiLanguages, Available());
    if (!language.isEmpty())
        InstallLanguage(app, language);
    else if (LanguageOf(uiLanguages.value(0)) == kJapanese)
        InstallQtCatalogue(app, kJapanese); // the design's texts are Japanese: Qt's dialogs too
    return language;
}

bool TUiLanguage::InstallLanguage(QCoreApplication &app, const QString &language)
{
    auto own = std::make_unique<QTranslator>();
    if (!own->load(QStringLiteral("vostrel_") + language, kCatalogues))
        return false;
    own->setParent(&app);
    QCoreApplication::installTranslator(own.release());
    InstallQtCatalogue(app, language);
    return true;
}

} // namespace platform
