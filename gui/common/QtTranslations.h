#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog, the context menu of
// edit fields) in the language of the current language file, which names its Qt
// locale in "qtlocale" of section "Face" (LanguageQtLocale). Qt's translations come
// from the system's translations folder (Debian: qt6-translations-l10n).
#include <QString>
#include <QTranslator>

namespace varo {

class QtTranslations {
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Loads Qt's translations for the current language file and installs them,
    // replacing the ones of the previous language; Qt's texts stay English when the
    // file names no locale or Qt has no translation for it. Qt retranslates its
    // widgets on the way (a LanguageChange event to each).
    void Apply();
    // The locale whose translations are installed ("" = none, Qt's English).
    const QString& Locale() const { return m_locale; }

private:
    void Remove();

    QTranslator m_translator;
    bool m_installed = false;
    QString m_locale;
};

}  // namespace varo
