#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>
#include <optional>

// The window's language: Chinese, its source texts, or English from the embedded translation.
enum class Language { Chinese, English };

// The language for the system's user interface languages, most wanted first: the first one
// decides; Chinese, or "C"/"POSIX" (no locale chosen), keeps Chinese, any other is English.
Language languageForSystem(const QStringList& uiLanguages);

// The language a --lang value names ("zh" or "en"); nothing for any other value.
std::optional<Language> languageNamed(const QString& name);

// The translations of one language, installed in the application while this lives: the
// window's own and Qt's (box buttons, file dialogs, context menus).
class Translations {
 public:
  Translations() = default;
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;
  ~Translations();

  // Installs Qt's texts for the language from Qt's translations folder, when there, and for
  // English the window's translation from translationsDir (the program's embedded ":/i18n").
  // Returns false when the window's translation is missing.
  bool install(Language language, const QString& translationsDir = QStringLiteral(":/i18n"));

 private:
  QTranslator qtTexts_;
  QTranslator windowTexts_;
};
