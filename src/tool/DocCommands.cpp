// doc dump: an editor document of the kit's native format ("Mervik Text Document") as text or
// JSON: its flows, paragraphs with their text and style runs, styles with their defined
// attributes, objects with their ranges.

#include <QFile>
#include <QJsonDocument>

#include "editor/model/document/DocumentDump.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/objects/ObjectClasses.h"
#include "platform/files/FileError.h"
#include "tool/Command.h"

namespace {

// Reads the whole file into memory and accepts only the native format, whatever the file's
// extension: the filter is chosen by the leading bytes.
std::unique_ptr<TMvTextStorage> LoadDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError(fileerror::OpenLead, file);
    }
    const QByteArray bytes = file.readAll();
    // Both registrations run before Detect and Load, on every call.
    mvnative::Register();
    mvobjects::RegisterClasses();
    // QByteArray::left returns the whole array when the file is shorter than the longest
    // signature, so short files need no check of their own.
    const TMvFilterClass* filter = mvfilters::Detect(bytes.left(mvfilters::LongestSignature()));
    // A format nobody recognises and a recognised one that isn't native end in the same error.
    if (!filter || filter->name != TMvNativeFilter::Class().name) {
        throw EError(QStringLiteral("«%1» не є документом Mervik Text Document").arg(path));
    }
    auto document = std::make_unique<TMvTextStorage>();
    // Load's error doesn't name the file, so it is thrown again with the path in front.
    try {
        mvnative::Load(*document, bytes);
    } catch (const EError& e) {
        throw EError(QStringLiteral("Не вдається прочитати «%1»: %2").arg(path, e.Message()));
    }
    return document;
}

int DocDump(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    // Comes after TakeFlag, since what is left must be exactly one argument; that also guarantees
    // first() an element.
    const QString path = args.Positional(1).first();
    const std::unique_ptr<TMvTextStorage> document = LoadDocument(path);
    if (json) {
        PrintJson(QJsonDocument(mvdump::ToJson(*document)));
    } else {
        for (const QString& line : mvdump::ToText(*document)) {
            PrintLine(line);
        }
    }
    return 0;
}

const RegisterToolCommand docDump({QStringLiteral("doc dump"), QStringLiteral("FILE [--json]"),
                                   QStringLiteral("show an editor document: flows, paragraphs, "
                                                  "styles and objects"),
                                   DocDump});

}  // namespace
