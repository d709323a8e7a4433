/*
 * Picks the window's language from the system's list or from an explicit name, then loads the
 * matching translators and installs them in the application. The translators are members of the
 * object that installs them, so that object has to outlive the need for translated texts.
 */
#include "ui/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

Language languageForSystem(const QStringList& uiLanguages) {
  if (uiLanguages.isEmpty()) return Language::Chinese;
  const QString first = uiLanguages.first();
  if (first == QLatin1String("C") || first == QLatin1String("POSIX")) return Language::Chinese;
  // Cuts at the first hyphen, then at the first underscore, so "zh-Hans-CN" and "zh_TW" both give
  // "zh".
  const QString base = first.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
  return base.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0 ? Language::Chinese
                                                                     : Language::English;
}

std::optional<Language> languageNamed(const QString& name) {
  if (name == QLatin1String("zh")) return Language::Chinese;
  if (name == QLatin1String("en")) return Language::English;
  return std::nullopt;
}

// Removing a translator that was never installed only returns false, so this also suits a partial
// install() or none.
Translations::~Translations() {
  QCoreApplication::removeTranslator(&windowTexts_);
  QCoreApplication::removeTranslator(&qtTexts_);
}

bool Translations::install(Language language, const QString& translationsDir) {
  // Qt's Chinese is the mainland's, as are the window's texts.
  if (qtTexts_.load(language == Language::Chinese ? QStringLiteral("qtbase_zh_CN")
                                                  : QStringLiteral("qtbase_en"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts_);
  if (language == Language::Chinese) return true;
  // Qt's texts stay installed when this load fails.
  if (!windowTexts_.load(QStringLiteral("dravlin_en"), translationsDir)) return false;
  QCoreApplication::installTranslator(&windowTexts_);
  return true;
}
