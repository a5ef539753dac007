// tavrin-tool doc find: every match's paragraph and offset in both directions and with the
// options, replace-all written to a new document, and the arguments it refuses.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/ToolRunner.h"

namespace {

// "word" bold at 0 and plain at 9; "Word" at 0 and inside "sword" at 6 of the second paragraph.
QString Sample(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("sample.rtf"));
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The space after \b and \par ends the control word and is not text, so Word starts its
    // paragraph at offset 0. The closing brace ends the bold before " and word". The file is
    // flushed and closed when the function returns, before the tool opens it.
    file.write("{\\rtf1\\ansi{\\b word} and word\\par Word sword\\par}");
    return path;
}

QStringList Lines(const ToolRun& run) {
    // Output without a line still gives a list of one empty string, not an empty list.
    return run.out.trimmed().split(u'\n');
}

TEST(DocFind, PrintsEveryMatchInTheOrderOfTheSearch) {
    QTemporaryDir dir;
    const QString sample = Sample(dir);
    struct Case {
        QStringList options;
        QStringList found;
    };
    // Each pair is paragraph and offset, both from 0. By default the search ignores case and looks
    // inside words. Whole words drops the match in sword (1 6), and adding case drops the
    // capitalised Word (1 0).
    const Case cases[] = {
        {{}, {"0 0", "0 9", "1 0", "1 6"}},
        {{QStringLiteral("--backward")}, {"1 6", "1 0", "0 9", "0 0"}},
        {{QStringLiteral("--whole-words")}, {"0 0", "0 9", "1 0"}},
        {{QStringLiteral("--whole-words"), QStringLiteral("--case")}, {"0 0", "0 9"}},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(QStringList{QStringLiteral("doc"), QStringLiteral("find"),
                                                sample, QStringLiteral("word")} +
                                    c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(Lines(run), c.found) << c.options.join(u' ').toStdString();
    }
}

TEST(DocFind, ReplacesEveryOccurrenceAndWritesTheDocument) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.mvd"));
    const ToolRun replace =
        RunTool({QStringLiteral("doc"), QStringLiteral("find"), Sample(dir), QStringLiteral("word"),
                 QStringLiteral("--whole-words"), QStringLiteral("--replace"),
                 QStringLiteral("phrase"), QStringLiteral("--out"), out});
    ASSERT_EQ(replace.exitCode, 0) << replace.err.toStdString();
    // Three of the four matches, since --whole-words leaves sword alone. Word is replaced too, and
    // by phrase as given, without taking over its capital.
    EXPECT_EQ(Lines(replace), QStringList{QStringLiteral("replacements 3")});
    const ToolRun text = RunTool({QStringLiteral("doc"), QStringLiteral("text"), out});
    EXPECT_EQ(Lines(text),
              (QStringList{QStringLiteral("phrase and phrase"), QStringLiteral("phrase sword")}));
    // The bold word's replacement is bold: six characters of a bold run, then plain text.
    const ToolRun dump = RunTool({QStringLiteral("doc"), QStringLiteral("dump"), out});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    // value(0) gives an empty string when no line fits, so the assertion below fails with a
    // message instead of an index running out of range.
    const QString first = Lines(dump).filter(QStringLiteral("\"phrase and phrase")).value(0);
    // Six characters are the first phrase. The other twelve are " and phrase", eleven characters,
    // and the paragraph's end mark, which the dump counts in the last run.
    const QRegularExpression runs(QStringLiteral("runs 6×s(\\d+) 12×s(\\d+)"));
    const QRegularExpressionMatch match = runs.match(first);
    ASSERT_TRUE(match.hasMatch()) << first.toStdString();
    // The style's number is taken from the dump rather than fixed. The two spaces before it keep
    // style 1 from also matching 11.
    const QString boldStyle = QStringLiteral("  %1 TMvCharStyle").arg(match.captured(1));
    const QString style = Lines(dump).filter(boldStyle).value(0);
    EXPECT_TRUE(style.contains(QStringLiteral("Bold=true"))) << style.toStdString();
}

TEST(DocFind, RefusesIncompleteArguments) {
    QTemporaryDir dir;
    const QString sample = Sample(dir);
    // In turn: no search text, an empty one, a replacement without an output file, and an output
    // that is not .mvd. All are argument errors, exit code 2.
    const QStringList refused[] = {
        {QStringLiteral("doc"), QStringLiteral("find"), sample},
        {QStringLiteral("doc"), QStringLiteral("find"), sample, QString()},
        {QStringLiteral("doc"), QStringLiteral("find"), sample, QStringLiteral("word"),
         QStringLiteral("--replace"), QStringLiteral("x")},
        {QStringLiteral("doc"), QStringLiteral("find"), sample, QStringLiteral("word"),
         QStringLiteral("--replace"), QStringLiteral("x"), QStringLiteral("--out"),
         dir.filePath(QStringLiteral("out.txt"))},
    };
    for (const QStringList& args : refused) {
        EXPECT_EQ(RunTool(args).exitCode, 2) << args.join(u' ').toStdString();
    }
}

}  // namespace
