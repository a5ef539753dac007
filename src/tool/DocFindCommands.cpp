// doc find: searches an editor document (".mvd" or ".rtf") with the editor's find processor, as
// its dialog does but without a window: every occurrence of the text from the start of the
// document, forwards or backwards, one line each ("PARAGRAPH OFFSET", the paragraph's index in
// the document's paragraph array). With --replace every occurrence is replaced where the editor
// would replace it, in the found text's formatting, and the document goes to --out.

#include <QFileInfo>

#include "editor/find/DocumentFindHost.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "tool/Command.h"
#include "tool/DocumentFile.h"

namespace {

const TMvFilterClass& OutputFilter(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("mvd"), Qt::CaseInsensitive) == 0) {
        return TMvNativeFilter::Class();
    }
    if (suffix.compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0) {
        return TMvRTFFilter::Class();
    }
    throw EUsage(QStringLiteral("the output must be a Mervik Text Document (.mvd) or RTF (.rtf)"));
}

int DocFind(ToolArgs& args) {
    const bool wholeWords = args.TakeFlag(QStringLiteral("--whole-words"));
    const bool matchCase = args.TakeFlag(QStringLiteral("--case"));
    const bool backward = args.TakeFlag(QStringLiteral("--backward"));
    const std::optional<QString> replacement = args.TakeOption(QStringLiteral("--replace"));
    const std::optional<QString> out = args.TakeOption(QStringLiteral("--out"));
    const QStringList positional = args.Positional(2);
    if (positional[1].isEmpty()) {
        throw EUsage(QStringLiteral("the text to find is empty"));
    }
    if (replacement.has_value() != out.has_value()) {
        throw EUsage(QStringLiteral("--replace NEW and --out OUT go together"));
    }
    const TMvFilterClass* filter = out ? &OutputFilter(*out) : nullptr;
    const std::unique_ptr<TMvTextStorage> document = tooldoc::ReadDocument(positional[0]);

    TMvDocumentFindHost host(*document);
    TMvFindProcessor processor(host);
    processor.FindMode = fmBackground;
    processor.SetFindText(positional[1]);
    processor.Options = (wholeWords ? foWholeWords : 0) | (matchCase ? foCaseSensitive : 0);
    processor.FindDirection = backward ? fdBack : fdForward;
    const TMvPosition start(document->Paragraphs(0), 0);
    processor.SetStart(start);
    processor.SetOrigin(start);
    if (!replacement) {
        while (processor.Search()) {
            const TMvPosition& match = processor.LastMatch();
            PrintLine(QStringLiteral("%1 %2").arg(match.Paragraph()->Index()).arg(match.Offset()));
        }
        return tooldoc::ExitStatus();
    }
    processor.SetReplaceText(*replacement);
    processor.ReplaceAll();
    PrintLine(QStringLiteral("replacements %1").arg(processor.Replacements()));
    tooldoc::WriteDocument(*document, *out, *filter);
    return tooldoc::ExitStatus();
}

const RegisterToolCommand docFind(
    {QStringLiteral("doc find"),
     QStringLiteral("FILE TEXT [--whole-words] [--case] [--backward] [--replace NEW --out OUT]"),
     QStringLiteral("find a text in an editor document (each match's paragraph and offset), or "
                    "replace every occurrence and write the document"),
     DocFind});

}  // namespace
