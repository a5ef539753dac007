/*
 * Loads editor documents for the tool's commands, registering the formats and object classes first
 * and turning load errors into messages that name the file, and checks that a GUI application
 * exists before anything is drawn.
 */
#include "tool/DocumentFile.h"

#include <QGuiApplication>

#include "core/Error.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/objects/ObjectClasses.h"

namespace tooldoc {

std::unique_ptr<TMvTextStorage> ReadDocument(const QString& path) {
    // Registration must come before the load, which finds the file's filter among those
    // registered.
    mvnative::Register();
    mvobjects::RegisterClasses();
    mvrtf::Register();
    auto document = std::make_unique<TMvTextStorage>();
    try {
        mvdocio::LoadFromFile(*document, path);
    } catch (const EError& e) {
        // No registered filter claims the file: say what it is not.
        const QString reason = e.Message() == QStringLiteral("!!!!")
                                   ? QStringLiteral("not a Mervik Text Document or an RTF file")
                                   : e.Message();
        throw EError(QStringLiteral("%1 cannot be read: %2").arg(path, reason));
    }
    return document;
}

void RequireGui() {
    // The cast gives null both when no application exists and when it is a plain QCoreApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        throw EError(QStringLiteral("drawing needs the tool's GUI application"));
    }
}

}  // namespace tooldoc
