#include "common/QtTranslations.h"

#include "common/Relabel.h"
#include "config/Lang.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace varo {

QtTranslations::~QtTranslations()
{
    Remove();
}

void QtTranslations::Remove()
{
    if (m_installed) QCoreApplication::removeTranslator(&m_translator);
    m_installed = false;
    m_locale.clear();
}

void QtTranslations::Apply()
{
    const QString locale = U8(LanguageQtLocale());
    if (m_installed && locale == m_locale) return;
    Remove();
    if (locale.isEmpty()) return;
    // "qt_<locale>" names every module's catalogue (qtbase_<locale> and the rest);
    // the translator loads them with it.
    if (!m_translator.load(QStringLiteral("qt_") + locale,
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    if (m_installed) m_locale = locale;
}

}  // namespace varo
