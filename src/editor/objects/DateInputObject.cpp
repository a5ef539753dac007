/*
 * Implements a date field typed through a day, month, year mask of six digit slots. Typed digits
 * are merged into the current text by TypeDigits, which also works out the next caret position,
 * and the field stores the result itself. When the field is left, the text is committed, parsed
 * and, if it is a valid date, stored in the system's short date format. An optional check asks the
 * user to confirm dates outside the current year or in the future.
 */
#include "editor/objects/DateInputObject.h"

#include "core/SystemFormats.h"
#include "editor/model/document/Brackets.h"
#include "editor/model/document/TextStorage.h"

namespace mvdate {

// May be left unset; ValidateDate then accepts the date without asking.
std::function<bool(const QString& question)> AskQuestion;

// The first character of the short date format that is not a letter: yyyy-MM-dd gives a hyphen. A
// format of letters alone falls back to a full stop.
QChar Separator() {
    for (const QChar c : systemformats::ShortDateFormat()) {
        if (!c.isLetter()) {
            return c;
        }
    }
    return u'.';
}

namespace {

constexpr int Slots = 6;

// The mask position after n typed slots.
int PositionAfter(int n) {
    // A separator is counted only once a slot behind it is filled, so 2 slots give 2 and 3 give 4.
    // TypeDigits steps over the separator itself.
    return n + (n > 2 ? 1 : 0) + (n > 4 ? 1 : 0);
}

}  // namespace

QString FormatMask(const QString& text, QChar separator) {
    QString cells;
    for (const QChar c : text) {
        if (c != separator) {
            cells += c.isDigit() ? c : QChar(u'_');
        }
    }
    // Slots fill from the left and surplus ones are dropped: 12.3 becomes 12.3_.__ with a full
    // stop as separator.
    cells = cells.left(Slots).leftJustified(Slots, u'_');
    return cells.mid(0, 2) + separator + cells.mid(2, 2) + separator + cells.mid(4, 2);
}

// Typing 3 into 12.__.__ at caret 2 moves the caret past the separator to 3, inserts the digit and
// removes the blank behind it. Three slots then precede the caret, so the result is 12.3_.__ with
// the caret at 4.
Typed TypeDigits(const QString& text, int caret, const QString& digits, QChar separator) {
    QString typed = text;
    caret = std::clamp(caret, 0, static_cast<int>(typed.size()));
    if (caret < typed.size() && typed[caret] == separator) {
        ++caret;
    }
    typed.insert(caret, digits);
    const int after = caret + static_cast<int>(digits.size());
    // Typing overwrites the character after the digits, a separator excepted.
    if (after < typed.size() && typed[after] != separator && typed.size() > 1) {
        typed.remove(after, 1);
    }
    // Slots are counted, not characters, because FormatMask may put the separators elsewhere.
    // Blanks before the caret count as well.
    int filled = 0;
    for (int i = 0; i < after; ++i) {
        filled += typed[i] != separator ? 1 : 0;
    }
    const QString formatted = FormatMask(typed, separator);
    int position = std::min(PositionAfter(std::min(filled, Slots)), static_cast<int>(formatted.size()));
    if (position < formatted.size() && formatted[position] == separator) {
        ++position;
    }
    return {formatted, position};
}

// Expects day, month and year in that order. A blank slot, a missing part or a year of three
// digits gives a null date; an impossible day such as 31.02 gives an invalid one.
QDate ParseDate(const QString& text, QChar separator) {
    const QStringList parts = text.trimmed().split(separator);
    if (parts.size() != 3) {
        return {};
    }
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        bool ok = !part.isEmpty();
        for (const QChar c : part) {
            ok = ok && c.isDigit();
        }
        numbers[i] = ok ? part.toInt() : -1;
        if (!ok) {
            return {};
        }
    }
    int year = numbers[2];
    const qsizetype yearDigits = parts[2].trimmed().size();
    if (yearDigits <= 2) {
        // Within 50 years of this one.
        const int base = QDate::currentDate().year() - 50;
        // If this year is 2030, base is 1980 and the window runs to 2079: 85 becomes 1985, while
        // 40 first becomes 1940 and then 2040.
        year += base / 100 * 100;
        if (year < base) {
            year += 100;
        }
    } else if (yearDigits != 4) {
        return {};
    }
    return QDate(year, numbers[1], numbers[0]);
}

}  // namespace mvdate

TMvDateInputObject::TMvDateInputObject() {
    SetClassComment(QStringLiteral("Дата"));
}

TMvDateInputObject::TMvDateInputObject(TMvReader& reader, TMvStreamable* owner)
    : TMvMaskInputObject(reader, owner) {
    SetClassComment(QStringLiteral("Дата"));
}

// A mask without digits counts as empty, with blanks or underscores in its slots, so an untouched
// field is not reported as a wrong date. A list value is never empty.
bool TMvDateInputObject::IsEmpty() const {
    if (!Value().isValid() || Value().isNull()) {
        return true;
    }
    if (Value().typeId() == QMetaType::QVariantList) {
        return false;
    }
    const QString text = GetValueText();
    const QString s = mvdate::Separator();
    for (const QString& empty :
         {QString(), mvinput::EmptyEditText(), QStringLiteral("?"),
          QStringLiteral("  ") + s + QStringLiteral("  ") + s + QStringLiteral("  "),
          QStringLiteral("  ") + s + QStringLiteral("  ") + s,
          QStringLiteral("__") + s + QStringLiteral("__") + s + QStringLiteral("__")}) {
        if (text == empty) {
            return true;
        }
    }
    return false;
}

QString TMvDateInputObject::TodayText() {
    const QString s = mvdate::Separator();
    return QDate::currentDate().toString(QStringLiteral("dd") + s + QStringLiteral("MM") + s +
                                         QStringLiteral("yy"));
}

QString TMvDateInputObject::GetEditText() const {
    // Only offers today's date for editing; the value itself stays empty here.
    return IsEmpty() && FDefaultToday ? TodayText() : TMvMaskInputObject::GetEditText();
}

void TMvDateInputObject::FilterTypedText(const TMvPosition& position, QString& text) {
    CutToMaxLength(text);
    if (text.isEmpty()) {
        return;
    }
    bool digits = true;
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts, so the code limit keeps just 0 to 9.
        digits = digits && c.isDigit() && c.unicode() < 128;
    }
    if (!digits || !Document() || !IsPlaced()) {
        if (!digits && mvinput::Beep) {
            mvinput::Beep();
        }
        text.clear();
        return;
    }
    TMvUpdateBracket update(*Document());
    // While the field is active its text starts one position further on.
    const int valueStart = BasePoint(1).Offset() + (IsActive() ? 1 : 0);
    const QString current = IsActive() ? EditedText() : GetValueText();
    // A caret in another paragraph has no offset within the value, so the digits go to the end.
    const int caret = position.Paragraph() == BasePoint(1).Paragraph()
                          ? position.Offset() - valueStart
                          : static_cast<int>(current.size());
    const mvdate::Typed typed = mvdate::TypeDigits(current, caret, text, mvdate::Separator());
    SetValueText(typed.text);
    FTypedCaret = typed.caret;
    text.clear();  // the field put the digits in itself
}

bool TMvDateInputObject::ValidateDate(const QString& text) const {
    const QDate date = mvdate::ParseDate(text, mvdate::Separator());
    if (!date.isValid()) {
        return false;
    }
    if (!FControlDate) {
        return true;
    }
    const QDate today = QDate::currentDate();
    // From 1 January of this year up to and including today no question is asked.
    if (date <= today && date >= QDate(today.year(), 1, 1)) {
        return true;
    }
    return !mvdate::AskQuestion ||
           mvdate::AskQuestion(QStringLiteral("Введено дату не за поточний рік або дату, більшу "
                                              "за поточну. Продовжити?"));
}

void TMvDateInputObject::LeaveField(int reason) {
    // Taken before the commit, so that an EError from any later step can put the old value back.
    const QVariant previous = Value();
    try {
        CommitEdit(true);
        if (IsEmpty()) {
            StoreValue(QVariant());
            return;
        }
        const QDate date = mvdate::ParseDate(GetValueText(), mvdate::Separator());
        // Only moving forward or backward enforces a valid, confirmed date. For other reasons an
        // unparsable text stays as committed and no question is asked.
        if (reason == erForward || reason == erBackward) {
            if (!date.isValid()) {
                throw EError(QStringLiteral("Некоректне значення дати"));
            }
            if (!ValidateDate(GetValueText())) {
                throw EAbort();
            }
        }
        if (date.isValid()) {
            StoreValue(date.toString(systemformats::ShortDateFormat()));
        }
    } catch (const EError&) {
        StoreValue(previous);
        UpdateContent();
        throw;
    }
}

void TMvDateInputObject::DocumentLoaded() {
    // Unlike GetEditText, this stores today's date as the field's value.
    if (FDefaultToday && IsEmpty()) {
        SetValueText(TodayText());
    }
}

const TMvPropertyList& TMvDateInputObject::Properties() const {
    // Extends the property list of TMvEditObject directly, not that of TMvMaskInputObject.
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvDateInputObject>(&TMvEditObject::Properties(), [](auto& p) {
            using O = TMvDateInputObject;
            p.Boolean("DefaultToday", &O::DefaultToday, &O::SetDefaultToday, false);
            p.Boolean("ControlDate", &O::ControlDate, &O::SetControlDate, true);
        });
    return list;
}
