// The application's general error handler around event dispatch. This program makes the
// program's own application object, so it cannot share the window tests' one.
#include <gtest/gtest.h>
#include <QEvent>

#include "app/GeneralError.h"
#include "core/Error.h"
#include "platform/dialogs/MessageBox.h"

namespace {

// Remembers what it was asked to show.
class TRecordingBox : public TMessageBox {
public:
    explicit TRecordingBox(std::vector<TMessage>& shown) : FShown(shown) {}
    TMsgButton Show(const TMessage& message) override {
        FShown.push_back(message);
        return TMsgButton::Ok;
    }

private:
    std::vector<TMessage>& FShown;
};

// An object whose every event handler fails with the exception it is given.
class TFailingObject : public QObject {
public:
    explicit TFailingObject(std::function<void()> fail) : FFail(std::move(fail)) {}
    bool event(QEvent*) override {
        FFail();
        return true;
    }

private:
    std::function<void()> FFail;
};

TEST(GeneralErrorHandler, ShowsAnErrorRaisedInAnEventAndGoesOn) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "tavrin-error-test";
    char* argv[] = {name, nullptr};
    TTavrinApplication application(argc, argv);
    std::vector<TMessage> shown;
    TMessageBox::Install(std::make_unique<TRecordingBox>(shown));
    generalerror::SetApplicationTitle(QStringLiteral("Tavrin"));

    TFailingObject failing([] { throw EError(QStringLiteral("Не удалось создать каталог")); });
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&failing, &event));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, QStringLiteral("Не удалось создать каталог"));
    EXPECT_EQ(shown[0].Caption, QStringLiteral("Tavrin"));
    EXPECT_EQ(shown[0].Icon, TMsgIcon::Error);

    // A posted event fails the same way and the loop goes on to the next one.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 2u);

    TFailingObject aborting([] { throw EAbort(); });
    QCoreApplication::sendEvent(&aborting, &event);
    EXPECT_EQ(shown.size(), 2u);

    TFailingObject foreign([] { throw std::runtime_error("disk full"); });
    QCoreApplication::sendEvent(&foreign, &event);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].Text, QStringLiteral("disk full"));
    TMessageBox::Install(nullptr);
}

}  // namespace
