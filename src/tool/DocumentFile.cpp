/*
 * Loads and saves editor documents for the tool's commands and turns the errors on the way into
 * messages that name the file. A read registers the filters and object classes, loads the document
 * and then checks it for damage. A damage warning also sets a flag shared by the whole file, from
 * which the exit status is worked out, so a command has to ask for that status after its last
 * load.
 */
#include "tool/DocumentFile.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "core/Error.h"
#include "editor/io/RtfFilter.h"
#include "editor/io/TextFilters.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/objects/ObjectClasses.h"
#include "platform/files/FileError.h"

namespace tooldoc {

namespace {
// Set by WarnIfDamaged and not cleared here, so one damaged document keeps the status at 1 however
// many sound ones follow.
bool warned = false;
}  // namespace

std::unique_ptr<TMvTextStorage> ReadDocument(const QString& path, const TMvFilterClass* filter) {
    // Registration comes before the load, because a null filter leaves the choice to the
    // registered ones.
    mvnative::Register();
    mvobjects::RegisterClasses();
    mvrtf::Register();
    mvtext::Register();
    const QString shown = QDir::toNativeSeparators(path);
    auto document = std::make_unique<TMvTextStorage>();
    try {
        mvdocio::LoadFromFile(*document, path, filter);
    } catch (const EFileError&) {
        // A file error goes on with its own type and text; the handler below wraps the other
        // errors.
        throw;
    } catch (const EError& e) {
        // No registered filter claims the file: say what it is not.
        const QString reason =
            e.Message() == QStringLiteral("!!!!")
                ? QStringLiteral("це не документ Mervik Text Document і не файл RTF")
                : e.Message();
        throw EError(QStringLiteral("Не вдається прочитати «%1»: %2").arg(shown, reason));
    }
    WarnIfDamaged(*document, path);
    return document;
}

void WriteDocument(TMvTextStorage& document, const QString& path, const TMvFilterClass& filter) {
    try {
        mvdocio::SaveToFile(document, path, &filter);
    } catch (const EFileError&) {
        throw;
    } catch (const EError& e) {
        throw EError(QStringLiteral("Не вдається записати «%1»: %2")
                         .arg(QDir::toNativeSeparators(path), e.Message()));
    }
}

void WarnIfDamaged(const TMvTextStorage& document, const QString& path) {
    const QString warning = mvrtf::DamageWarning(document, path);
    // An empty text means that no damage was found, and the flag stays as it was.
    if (warning.isEmpty()) {
        return;
    }
    warned = true;
    const QByteArray bytes = QStringLiteral("Попередження: %1\n").arg(warning).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

int ExitStatus() {
    return warned ? 1 : 0;
}

void RequireGui() {
    // The cast gives null for a plain QCoreApplication and also when there is no application
    // object, so both cases raise the error.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        throw EError(
            QStringLiteral("Для малювання сторінок потрібен графічний режим інструмента."));
    }
}

}  // namespace tooldoc
