#pragma once
// The language of the windows. The design's texts (Japanese, with some
// English menu names) are the source texts of the program's catalogues; a
// catalogue per language (translations/vostrel_<language>.ts) is built into
// the program as :/i18n/vostrel_<language>.qm. The user's UI languages
// (QLocale::system().uiLanguages(): LANGUAGE, then LC_ALL, LC_MESSAGES, LANG)
// are walked in order: Japanese keeps the design's texts, a language with a
// catalogue takes it; when none of them is either (or the list is empty),
// English. No locale at all (C, POSIX) keeps the design's texts, so scripted
// runs see what the design shows. Qt's own dialogs follow through Qt's
// catalogues of the same language where the system has them.
//
// Threading: Install on the user-interface thread before windows are made.
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace platform
{

class TUiLanguage
{
public:
    // The language whose catalogue serves `uiLanguages` ("en"), or an empty
    // string for the design's texts. `available` lists the languages with a
    // catalogue.
    static QString Choose(const QStringList &uiLanguages, const QStringList &available);
    // The languages with a catalogue built in.
    static QStringList Available();
    // Installs the catalogues for the system's UI languages on `app` (the
    // translators are the application's children; for the design's texts
    // under a Japanese locale, Qt's Japanese catalogue). Returns the language
    // chosen, empty for the design's texts.
    static QString Install(QCoreApplication &app);
    // Installs the program's catalogue of `language` and Qt's own of it
    // (where the system has it). False when the program has no catalogue of
    // `language`.
    static bool InstallLanguage(QCoreApplication &app, const QString &language);
};

} // namespace platform
