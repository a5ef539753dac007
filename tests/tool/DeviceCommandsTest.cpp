// tavrin-tool devices without a sound server: an error that says why, and no crash.

#include <gtest/gtest.h>

#include "support/ToolRunner.h"

namespace {

TEST(DevicesTool, WithoutAServerFails) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The address names a socket that does not exist, so connecting fails even on a machine with a
    // running sound server. The rest of the environment is inherited.
    environment.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:/nonexistent/tavrin-no-server"));
    for (const QStringList& args : {QStringList{"devices"}, QStringList{"devices", "--json"}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const ToolRun run = RunTool(args, environment);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        // With --json too, the failure goes to standard error and standard output stays empty.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(
            QStringLiteral("tavrin-tool: Не вдалося з'єднатися зі звуковим сервером: ")))
            << run.err.toStdString();
    }
}

}  // namespace
