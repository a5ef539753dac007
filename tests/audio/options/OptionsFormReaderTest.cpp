// The reader edition records nothing: the options dialog is not filled and stores nothing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>

#include "audio/options/OptionsForm.h"
#include "session/Setting.h"
#include "session/Util.h"
#include "support/TestApplication.h"

namespace {

TEST(OptionsFormReaderEdition, IsNotFilledAndSavesNothing) {
    // The test means something only in a build of the reader edition, so it stops at once in a
    // full one.
    ASSERT_FALSE(TUtil::IsFullEdition);
    testsupport::Application();
    QTemporaryDir dir;
    const QString machineHive = dir.filePath(QStringLiteral("machine.reg"));
    // Both hives point into the temporary folder before the settings and the form are created.
    qputenv("TAVRIN_MACHINE_HIVE", QFile::encodeName(machineHive));
    qputenv("TAVRIN_USER_HIVE", QFile::encodeName(dir.filePath(QStringLiteral("user.reg"))));
    TSetting setting;
    TOptionsForm form(setting, QStringLiteral(TAVRIN_TEST_DATA "/audio_options/Templates"));
    for (const char* list :
         {"cbDevice", "cbSource", "cbFormatTag", "cbFormat", "cbCourtTrialType"}) {
        // The lists are looked up by object name and must exist: they are there but empty, not
        // left out.
        auto* box = form.findChild<QComboBox*>(QString::fromLatin1(list));
        ASSERT_NE(box, nullptr) << list;
        EXPECT_EQ(box->count(), 0) << list;
    }
    EXPECT_FALSE(form.Format().has_value());
    form.SaveAudioSettings();
    // The file did not exist before, so its absence shows that saving wrote nothing, not even
    // defaults.
    EXPECT_FALSE(QFile::exists(machineHive));
}

}  // namespace
