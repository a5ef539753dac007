/*
 * Checks the text shown for PulseAudio errors. Common codes give Ukrainian advice followed by the
 * library's own words in parentheses, and other codes give those words alone. The last test goes
 * through TPulseContext, whose constructor has to throw an EError carrying the same text when no
 * server answers.
 */
#include <gtest/gtest.h>

#include <pulse/error.h>

#include <QTemporaryDir>
#include <initializer_list>

#include "core/Error.h"
#include "platform/pulse/PulseContext.h"

namespace {

// The expected words are taken from the library at run time, so the tests do not depend on its
// wording or language.
QString ServerText(int error) {
    return QString::fromUtf8(pa_strerror(error));
}

TEST(PulseErrorTexts, CommonFailuresSayWhatToCheckBeforeTheServersWords) {
    const struct {
        int Error;
        const char* Advice;
    } cases[] = {
        {PA_ERR_CONNECTIONREFUSED, "перевірте, чи запущено звуковий сервер"},
        {PA_ERR_CONNECTIONTERMINATED, "перевірте, чи звуковий сервер працює"},
        {PA_ERR_TIMEOUT, "перевірте, чи звуковий сервер працює"},
        {PA_ERR_INVALIDSERVER, "перевірте адресу сервера"},
        {PA_ERR_ACCESS, "відмовив у доступі"},
        {PA_ERR_NOENTITY, "перевірте, чи підключено вхід"},
        {PA_ERR_KILLED, "перевірте, чи підключено вхід"},
        {PA_ERR_BUSY, "звуковий пристрій зайнятий"},
    };
    for (const auto& c : cases) {
        const QString text = pulse::ErrorText(c.Error);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Advice))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(" (%1)").arg(ServerText(c.Error))))
            << text.toStdString();
    }
}

TEST(PulseErrorTexts, OtherFailuresKeepTheServersWords) {
    // PA_ERR_MAX + 3 lies past the last defined code, so unknown numbers must pass through as
    // well.
    for (const int error : std::initializer_list<int>{PA_ERR_INVALID, PA_ERR_PROTOCOL,
                                                      PA_ERR_NOTSUPPORTED, PA_ERR_MAX + 3}) {
        EXPECT_EQ(pulse::ErrorText(error), ServerText(error)) << error;
    }
}

// A server that is not there: the connection fails with the advice to start it.
TEST(PulseErrorTexts, AMissingServerIsReportedInUkrainian) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray previous = qgetenv("PULSE_SERVER");
    // Set before the context is built, because the client library takes the server address from
    // this variable. The socket path is in a new, empty directory, so nothing can be listening
    // there.
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("no-server"))).toUtf8());
    try {
        TPulseContext context(QStringLiteral("Tavrin test"));
        ADD_FAILURE() << "connected to a server that does not exist";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Не вдалося з'єднатися зі звуковим сервером: ") +
                                   pulse::ErrorText(PA_ERR_CONNECTIONREFUSED));
    }
    qputenv("PULSE_SERVER", previous);
}

}  // namespace
