/*
 * Pins the numbers and texts by which mixer failures are reported, from a result number to its
 * Russian text and from a PulseAudio error to a result number. The table tests stream the input of
 * each row, so a failed row can be told from the output. The raising tests catch EError and
 * compare its message, and reach FAIL when nothing was thrown.
 */
#include <gtest/gtest.h>

#include <pulse/def.h>

#include "audio/mixer/MixerError.h"
#include "core/Error.h"

namespace {

TEST(MixerErrorTexts, TheTableTellsEachResult) {
    struct Case {
        int Result;
        const char* Text;
    };
    // The rows 0 and 21 lie just outside 1 to 20, and share the unknown-error text with 42 and -1.
    // Result 1 has a text of its own.
    const Case cases[] = {
        {1, "Неуказанная ошибка."},
        {2, "Неверный идентификатор устройства."},
        {6, "Отсутствует драйвер устройства."},
        {11, "Системной функции передан неверный параметр."},
        {20, "Драйвер не вызвал функцию-обработчик."},
        {0, "Неизвестная ошибка."},
        {21, "Неизвестная ошибка."},
        {42, "Неизвестная ошибка."},
        {-1, "Неизвестная ошибка."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mixererror::Text(c.Result), QString::fromUtf8(c.Text)) << c.Result;
    }
}

TEST(MixerErrorTexts, RaiseCarriesTheText) {
    try {
        mixererror::Raise(11);
        FAIL() << "no error raised";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Системной функции передан неверный параметр."));
    }
}

TEST(MixerErrorTexts, ServerErrorsStandForTheNearestResult) {
    struct Case {
        int PulseError;
        int Result;
    };
    // The last row lies past the library's own codes and must still give a result, 9.
    const Case cases[] = {
        {PA_ERR_NOENTITY, 2},
        {PA_ERR_INVALID, 11},
        {PA_ERR_CONNECTIONREFUSED, 6},
        {PA_ERR_CONNECTIONTERMINATED, 6},
        {PA_ERR_BUSY, 4},
        {PA_ERR_NOTSUPPORTED, 8},
        {PA_ERR_TIMEOUT, 20},
        {PA_ERR_ACCESS, 3},
        {PA_ERR_BADSTATE, 5},
        {PA_ERR_INTERNAL, 1},
        {PA_ERR_MAX + 5, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mixererror::FromPulse(c.PulseError), c.Result) << c.PulseError;
    }
}

TEST(MixerErrorTexts, AFailureWithoutAServerErrorIsStillAnError) {
    try {
        // PA_OK means that the server reported no error, yet the call must throw, with the text of
        // result 1.
        mixererror::RaisePulse(PA_OK);
        FAIL() << "no error raised";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неуказанная ошибка."));
    }
}

}  // namespace
