/*
 * Gives errors of two origins, the mixer's own numbers and libpulse's codes, one form: an EError
 * with a Russian text. A libpulse code is first folded onto the smaller set of mixer results,
 * often several codes to one, and the result then picks its text from a fixed table. Both raising
 * functions end in the same throw, so a handler cannot tell the origins apart.
 */
#include "audio/mixer/MixerError.h"

#include <pulse/def.h>
#include <pulse/error.h>

#include <array>

#include "core/Error.h"

namespace mixererror {

QString Text(int result) {
    // A text's place is the result less one, so the order is part of the code: result 11,
    // InvalParam, reads texts[10]. Inserting a text would shift all those after it.
    static const std::array<const char*, 20> texts{
        "Неуказанная ошибка.",
        "Неверный идентификатор устройства.",
        "Не удалось проинициализировать драйвер.",
        "Устройство уже выбрано.",
        "Неверный описатель устройства.",
        "Отсутствует драйвер устройства.",
        "Не хватает ресурсов.",
        "Функция не поддерживается.",
        "Неопознанное значение ошибки.",
        "Указан неверный флаг.",
        "Системной функции передан неверный параметр.",
        "Описатель устройства используется одновременно с другим потоком.",
        "Указанный псевдоним не найден.",
        "Нарушен системный реестр.",
        "Ключ в реестре не найден.",
        "Ошибка чтения из реестра.",
        "Ошибка записи в реестр.",
        "Ошибка удаления из реестра.",
        "Значение не найдено в реестре.",
        "Драйвер не вызвал функцию-обработчик.",
    };
    // Zero lies outside the table too, so NoError gets the general text.
    if (result < 1 || result > static_cast<int>(texts.size())) {
        return QStringLiteral("Неизвестная ошибка.");
    }
    return QString::fromUtf8(texts[static_cast<std::size_t>(result - 1)]);
}

int FromPulse(int pulseError) {
    switch (pulseError) {
        case PA_OK:
            return NoError;
        case PA_ERR_NOENTITY:
            return BadDeviceId;
        case PA_ERR_ACCESS:
        case PA_ERR_AUTHKEY:
        case PA_ERR_VERSION:
        case PA_ERR_MODINITFAILED:
            return NotEnabled;
        case PA_ERR_EXIST:
        case PA_ERR_BUSY:
            return Allocated;
        case PA_ERR_BADSTATE:
        case PA_ERR_FORKED:
            return InvalHandle;
        case PA_ERR_CONNECTIONREFUSED:
        case PA_ERR_CONNECTIONTERMINATED:
        case PA_ERR_KILLED:
        case PA_ERR_INVALIDSERVER:
            return NoDriver;
        case PA_ERR_COMMAND:
        case PA_ERR_NOTSUPPORTED:
        case PA_ERR_NOEXTENSION:
        case PA_ERR_OBSOLETE:
        case PA_ERR_NOTIMPLEMENTED:
            return NotSupported;
        case PA_ERR_INVALID:
        case PA_ERR_TOOLARGE:
            return InvalParam;
        case PA_ERR_TIMEOUT:
            return NoDriverCb;
        case PA_ERR_PROTOCOL:
        case PA_ERR_INTERNAL:
        case PA_ERR_NODATA:
        case PA_ERR_UNKNOWN:
        case PA_ERR_IO:
            return Error;
        // Codes without a case above, such as ones a newer libpulse may add, end here.
        default:
            return BadErrNum;
    }
}

void Raise(int result) {
    throw EError(Text(result));
}

void RaisePulse(int pulseError) {
    // A failed call whose connection reports no error is still a failure.
    const int result = FromPulse(pulseError);
    // Without the swap, PA_OK would reach Text as 0 and give the text for unknown numbers; as
    // Error it gives texts[0].
    Raise(result == NoError ? Error : result);
}

}  // namespace mixererror
