/*
 * Loads the translation and installs it; the unique_ptr frees the translator when either step
 * fails.
 */
#include "core/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace qttranslation {

bool InstallQtUkrainian(QCoreApplication& application) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_uk"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    // Installing does not transfer ownership; as a child, the translator is deleted with the
    // application.
    translator.release()->setParent(&application);
    return true;
}

}  // namespace qttranslation
