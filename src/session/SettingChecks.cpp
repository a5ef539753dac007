/*
 * Turns the text given for a per-computer setting into a checked value. MachineValueFromText picks
 * a helper by the setting's name; the helper returns the accepted value or throws EError with a
 * Ukrainian message naming the setting. The results have the types TSetting::SetMachineValue
 * requires, and nothing is stored here.
 */
#include "session/SettingChecks.h"

#include <QDir>
#include <initializer_list>

#include "core/Error.h"

namespace settingchecks {

namespace {

// Both bounds are allowed. Spaces around the number are ignored; empty text, "25.5" or a number
// too large for int fails the conversion and gets the same message as one out of range.
int IntegerIn(const QString& name, const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high) {
        throw EError(QStringLiteral("«%1» має бути цілим числом від %2 до %3, а не «%4»")
                         .arg(name)
                         .arg(low)
                         .arg(high)
                         .arg(text));
    }
    return value;
}

// Letter case and outer spaces do not matter, so " True " is accepted. An unknown word such as
// "yes" throws rather than counting as false.
bool YesOrNo(const QString& name, const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == u"true" || word == u"1" || word == u"так") {
        return true;
    }
    if (word == u"false" || word == u"0" || word == u"ні") {
        return false;
    }
    throw EError(QStringLiteral("«%1» має бути true або false, а не «%2»").arg(name, text));
}

// The text is neither trimmed nor checked for an existing folder. Empty text is no absolute path,
// so it passes only where mayBeEmpty allows it.
QString Folder(const QString& name, const QString& text, bool mayBeEmpty) {
    if (text.isEmpty() && mayBeEmpty) {
        return text;
    }
    if (!QDir::isAbsolutePath(text)) {
        throw EError(QStringLiteral("«%1» має бути повним шляхом до теки, а не «%2»")
                         .arg(name, text));
    }
    return text;
}

QString SingleLine(const QString& name, const QString& text) {
    if (text.contains(u'\n') || text.contains(u'\r')) {
        throw EError(QStringLiteral("«%1» має бути одним рядком").arg(name));
    }
    return text;
}

// The limit applies to the text after its spaces are reduced, so surplus spaces do not count.
QString Court(const QString& name, const QString& text) {
    const QString value = CourtText(text);
    if (value.size() > MaxCourtTextLength) {
        throw EError(QStringLiteral("«%1» довше за %2 знаків").arg(name).arg(MaxCourtTextLength));
    }
    return value;
}

}  // namespace

// Trims the ends and makes each inner run of whitespace, line breaks included, one space: a name
// pasted on two lines becomes one line.
QString CourtText(const QString& text) {
    return text.simplified();
}

QVariant MachineValueFromText(const QString& name, const QString& text, int trialTypeCount) {
    if (name == u"DocumentsDir") {
        return Folder(name, text, false);
    }
    if (name == u"CdDir") {
        return Folder(name, text, true);
    }
    if (name == u"AutoSaveDocuments" || name == u"SystemCopyCd") {
        return YesOrNo(name, text);
    }
    if (name == u"AutoSaveDocumentsDuration") {
        // The intervals the dialog's list offers, in seconds.
        const int seconds = IntegerIn(name, text, 15, 600);
        // The range alone is not enough: 45 passes it but matches no interval and throws below.
        for (int offered : {15, 25, 60, 120, 300, 600}) {
            if (seconds == offered) {
                return seconds;
            }
        }
        throw EError(QStringLiteral("«%1» має бути одним з інтервалів 15, 25, 60, 120, 300 або "
                                    "600 секунд, а не «%2»")
                         .arg(name, text));
    }
    if (name == u"MinFreeSpace") {
        return IntegerIn(name, text, 100, 10000);
    }
    if (name == u"MaxStoragePeriod") {
        return IntegerIn(name, text, 1, 100);
    }
    // With 4 trial types, 0 to 3 are accepted; with none, the upper bound is -1 and every number
    // is refused.
    if (name == u"CourtTrialType") {
        // "None" (-1) is never stored: saving keeps the type stored before.
        return IntegerIn(name, text, 0, trialTypeCount - 1);
    }
    if (name == u"RoomNo") {
        return SingleLine(name, text);
    }
    if (name == u"CourtName" || name == u"CourtCity" || name == u"CourtAddress") {
        return Court(name, text);
    }
    // Per-user names such as pLeft are refused here as well.
    throw EError(QStringLiteral("Немає налаштування комп'ютера «%1»; їх перелічує «settings show»")
                     .arg(name));
}

}  // namespace settingchecks
