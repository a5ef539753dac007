#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

namespace {

std::unique_ptr<QApplication>& Slot() {
    static std::unique_ptr<QApplication> application;
    return application;
}

// The application goes when the test run ends, before the program's exit handlers: Qt's own
// globals, made while the tests ran, are gone by then and must not outlive it.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Slot().reset(); }
};

// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

QApplication& Application() {
    if (!Slot()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "tavrin-test";
        static char* argv[] = {name, nullptr};
        Slot() = std::make_unique<QApplication>(argc, argv);
    }
    return *Slot();
}

}  // namespace testsupport
