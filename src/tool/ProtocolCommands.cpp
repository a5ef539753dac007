// protocol: a session's hearing protocol, its protocol document (or a template) filled with the
// session's data, as PDF, as RTF or as plain text.
// protocol default-template: a protocol template of the default catalogue, written as the
// catalogue's shablonN.rtf.

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/Layout.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/document/Units.h"
#include "editor/model/operations/DocumentIo.h"
#include "protocol/DefaultTemplates.h"
#include "protocol/ProtocolMerge.h"
#include "protocol/TemplateChecks.h"
#include "session/Meeting.h"
#include "session/Setting.h"
#include "session/Util.h"
#include "templates/TemplateList.h"
#include "tool/Command.h"
#include "tool/DocumentFile.h"

namespace {

// Handed to FillProtocol as its callback for messages. A message with CR LF breaks is joined with
// spaces so that it takes one line of standard error.
void PrintFailure(const QString& message) {
    QTextStream(stderr) << QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                        << Qt::endl;
}

// Picks the source document, fills it with the session's data and writes it in the one format
// asked for. The source is only read; the filled document lives in memory.
int Protocol(ToolArgs& args) {
    const std::optional<QString> pdf = args.TakeOption(QStringLiteral("--pdf"));
    const std::optional<QString> rtf = args.TakeOption(QStringLiteral("--rtf"));
    const bool text = args.TakeFlag(QStringLiteral("--text"));
    const std::optional<QString> templateFile = args.TakeOption(QStringLiteral("--template"));
    const QString catalogue = args.TakeOption(QStringLiteral("--templates"))
                                  .value_or(TUtil::ExeDir() + QStringLiteral("Templates"));
    const QString sessionPath = args.Positional(1).first();
    // Each bool counts as 0 or 1, so the sum is the number of outputs asked for: --pdf with --text
    // gives 2 and no output option gives 0. Both are refused before the session is loaded.
    if (int(pdf.has_value()) + int(rtf.has_value()) + int(text) != 1) {
        throw EUsage(QStringLiteral("give one of --pdf OUT.pdf, --rtf OUT.rtf and --text"));
    }
    TMeeting meeting;
    meeting.FileName = sessionPath;
    meeting.Load();
    QString source;
    // A template given by name wins outright: the catalogue is not loaded and the session's trial
    // type is not looked up.
    if (templateFile) {
        source = *templateFile;
    } else {
        TTemplateList templates(catalogue);
        templates.Load();
        const TTemplate* trialType = templates.FindById(meeting.CourtTrialTypeId);
        // A trial type id that the catalogue lacks gives a null pointer, which is passed on as an
        // empty template name instead of being dereferenced.
        source = protocolmerge::ProtocolSourceOf(sessionPath,
                                                 trialType ? trialType->TemplateFile : QString());
    }
    std::unique_ptr<TMvTextStorage> document = protocolmerge::LoadProtocol(source);
    // This load does not go through ReadDocument, so the damage check has to be made here; without
    // it a damaged source would still end with status 0.
    tooldoc::WarnIfDamaged(*document, source);
    // The court is the computer's, as the program prints it.
    TSetting setting;
    setting.Load(false);
    // Filling is done before the branch on the format, so all three outputs show the same data.
    protocolmerge::FillProtocol(*document, protocolmerge::ProtocolDataOf(meeting, setting.Court()),
                                PrintFailure);
    if (pdf) {
        // Checked before the font device is made, and only for PDF; the RTF and text outputs do
        // not ask for a GUI application.
        tooldoc::RequireGui();
        TMvQtFontDevice device;
        TMvLayout layout(*document, device);
        // The layout is built after the filling, so the pages hold the session's data and not the
        // bare template.
        layout.Rebuild();
        if (!mvdraw::RenderPdf(layout, *pdf)) {
            throw EError(QStringLiteral("Не вдається записати «%1»").arg(*pdf));
        }
    } else if (rtf) {
        // The copy is a temporary that lives until the end of the whole statement, so the
        // reference stays valid while SaveToFile runs.
        mvdocio::SaveToFile(*protocolmerge::TextCopy(*document), *rtf, &TMvRTFFilter::Class());
    } else {
        // A line break inside a paragraph (the rows of a region, a note's own lines) ends a
        // line of the text too.
        std::unique_ptr<TMvTextStorage> copy = protocolmerge::TextCopy(*document);
        const QString text =
            copy->GetText(copy->SelectAll()).replace(mvunits::LineBreak, QStringLiteral("\n"));
        for (const QString& line : protocolmerge::SplitLines(text)) {
            PrintLine(line);
        }
    }
    // The status is 1 if the source was damaged, even though the output has been written by now.
    return tooldoc::ExitStatus();
}

int DefaultTemplate(ToolArgs& args) {
    const QStringList positional = args.Positional(2);
    bool ok = false;
    const int trialType = positional.at(0).toInt(&ok);
    // Trial types count from 1, so Count() itself is accepted and 0 is refused. The ok flag
    // catches text that is no number.
    if (!ok || trialType < 1 || trialType > defaulttemplates::Count()) {
        throw EUsage(QStringLiteral("the trial type is a number from 1 to %1")
                         .arg(defaulttemplates::Count()));
    }
    std::unique_ptr<TMvTextStorage> document = defaulttemplates::Build(trialType);
    // A failed save is reported by the return value, which is turned into an error here so that
    // the command does not end with 0.
    if (!protocoltemplate::SaveTemplate(*document, positional.at(1))) {
        throw EError(QStringLiteral("Не вдається записати «%1»").arg(positional.at(1)));
    }
    return 0;
}

// The usage text repeats the options that Protocol takes, so a change to either has to be made in
// both.
const RegisterToolCommand protocol{
    {QStringLiteral("protocol"),
     QStringLiteral("SESSION.tvr (--pdf OUT.pdf | --rtf OUT.rtf | --text) [--template FILE] "
                    "[--templates DIR]"),
     QStringLiteral("the session's hearing protocol: its protocol document (or the template "
                    "FILE; without a protocol document, its trial type's template from the "
                    "catalogue DIR, by default the Templates folder beside the tool) filled "
                    "with the header, the court, the participants and the journal"),
     Protocol, true}};
// The order TRIAL-TYPE, OUT.rtf is the one in which DefaultTemplate reads its positional
// arguments.
const RegisterToolCommand defaultTemplate{
    {QStringLiteral("protocol default-template"), QStringLiteral("TRIAL-TYPE OUT.rtf"),
     QStringLiteral("writes the default catalogue's protocol template of a trial type "
                    "(data/Templates/shablonN.rtf is made by this)"),
     DefaultTemplate}};

}  // namespace
