// Date fields: digits typed into the mask, the checks when the field is left, today's date.

#include <gtest/gtest.h>

#include "ObjectsSupport.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/model/document/NativeFilter.h"

#include <QBuffer>

using namespace fields;

namespace {

// The date format is fixed through the environment so that results do not depend on the machine.
// The question hook is global: the fixture replaces it with one that records the text and returns
// a preset answer.
class DateField : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TAVRIN_SHORT_DATE_FORMAT", "dd.MM.yyyy");
        mvdate::AskQuestion = [this](const QString& question) {
            asked << question;
            return answer;
        };
    }
    void TearDown() override {
        // The hooks hold lambdas that refer to the fixture or to a test's locals, so they must be
        // cleared before those are gone.
        mvdate::AskQuestion = {};
        mvinput::Beep = {};
    }
    QStringList asked;
    bool answer = true;
};

TEST_F(DateField, DigitsFillTheMaskFromTheCaretOnOverwritingAndSkippingSeparators) {
    struct Case {
        QString text;
        int caret;
        QString digits;
        QString after;
        int caretAfter;
    };
    // Five no-break spaces are the content of an untouched field. The first digit typed replaces
    // them with the mask.
    const QString blank(5, QChar(0xA0));
    // In the last case the caret stands at 3 in 21.12.26 and 05 is typed. The 0 overwrites the 1,
    // the 5 is inserted, and the remaining digits 2, 2, 6 move right. The final 6 falls off the
    // end, which leaves 21.05.22 with the caret past the second separator.
    const Case cases[] = {
        {blank, 0, "2", "2_.__.__", 1},
        {"2_.__.__", 1, "1", "21.__.__", 3},  // the caret skips the separator after the day
        {"21.__.__", 2, "1", "21.1_.__", 4},  // a caret on the separator moves past it first
        {"21.1_.__", 4, "2", "21.12.__", 6},
        {"21.12.__", 6, "2", "21.12.2_", 7},
        {"21.12.2_", 7, "6", "21.12.26", 8},
        {"21.12.26", 0, "3", "31.12.26", 1},  // overwriting
        {"21.12.26", 8, "9", "21.12.26", 8},  // at the end nothing is overwritten or added
        {"21.12.26", 3, "05", "21.05.22", 6},  // one character is overwritten, the rest moves on
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const mvdate::Typed typed = mvdate::TypeDigits(c.text, c.caret, c.digits, u'.');
        EXPECT_EQ(typed.text, c.after) << "case " << i;
        EXPECT_EQ(typed.caret, c.caretAfter) << "case " << i;
    }
}

TEST_F(DateField, TypingIntoTheFieldSetsItsValueAndALetterBeeps) {
    auto d = Document(QStringLiteral("x"));
    auto* date = Place<TMvDateInputObject>(*d, 0, 1);
    d->SetTextMode(tmProtected);
    date->Activate(nullptr);
    int beeps = 0;
    mvinput::Beep = [&] { ++beeps; };
    const auto caretAt = [&](int offset) {
        // The extra 1 steps over the opening mark that an active field has before its text, so
        // offset 0 is the first character of the value.
        return TMvPosition(date->BasePoint(1).Paragraph(), date->BasePoint(1).Offset() + 1 + offset);
    };
    QString text = QStringLiteral("1");
    // The text is passed by reference. The field empties it to tell the caller that nothing is
    // left to insert, both for a digit it has placed and for a letter it has refused.
    date->FilterTypedText(caretAt(0), text);
    EXPECT_TRUE(text.isEmpty());  // the field put the digit in itself
    EXPECT_EQ(date->GetValueText(), QStringLiteral("1_.__.__"));
    EXPECT_EQ(date->TypedCaret(), 1);
    QString letter = QStringLiteral("a");
    date->FilterTypedText(caretAt(1), letter);
    EXPECT_TRUE(letter.isEmpty());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(date->GetValueText(), QStringLiteral("1_.__.__"));
    QString more = QStringLiteral("5");
    d->InsertText(caretAt(1), more);  // through the document, as typing goes
    EXPECT_EQ(date->GetValueText(), QStringLiteral("15.__.__"));
    // The value is plain text, while the part shown in the document has the begin and end marks
    // around it.
    EXPECT_EQ(date->GetPartText(1), mvinput::TextBegin + QStringLiteral("15.__.__") + mvinput::TextEnd);
}

TEST_F(DateField, LeavingByNavigationChecksTheDate) {
    // The dates are worked out from today so that the cases hold whenever the test runs. The first
    // of January is never later than today, and tomorrow is later even when it falls in the next
    // year.
    const QDate today = QDate::currentDate();
    const QString thisYear = QDate(today.year(), 1, 1).toString(QStringLiteral("dd.MM.yy"));
    const QString lastYear = QDate(today.year() - 1, 12, 31).toString(QStringLiteral("dd.MM.yy"));
    const QString tomorrow = today.addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
    struct Case {
        QString typed;
        int reason;
        bool answer;
        QString error;    // empty: the field is left
        bool asks;
        QString value;    // after leaving (or the value kept)
    };
    // An accepted date is stored with a four-digit year. Answering no, or navigating away from an
    // impossible date, brings back the earlier value 01.02.03. Leaving for elsewhere skips the
    // check and keeps the text as typed, and an untouched mask counts as no value.
    const Case cases[] = {
        {thisYear, TMvTextObject::erForward, true, "", false,
         QDate(today.year(), 1, 1).toString(QStringLiteral("dd.MM.yyyy"))},
        {lastYear, TMvTextObject::erForward, false, "abort", true, "01.02.03"},
        {lastYear, TMvTextObject::erForward, true, "", true,
         QDate(today.year() - 1, 12, 31).toString(QStringLiteral("dd.MM.yyyy"))},
        {tomorrow, TMvTextObject::erBackward, false, "abort", true, "01.02.03"},
        {"32.01.26", TMvTextObject::erForward, true, "Некоректне значення дати", false,
         "01.02.03"},
        {"32.01.26", TMvTextObject::erElsewhere, true, "", false, "32.01.26"},
        {"__.__.__", TMvTextObject::erForward, true, "", false, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        asked.clear();
        answer = c.answer;
        auto d = Document(QStringLiteral("x y"));
        Place<TMvEditObject>(*d, 0, 3);
        auto* date = Place<TMvDateInputObject>(*d, 0, 1);
        // This is the accepted value that a refused edit has to restore.
        date->SetValueText(QStringLiteral("01.02.03"));
        d->SetTextMode(tmProtected);
        Edit(*date, c.typed);
        TMvTextObject* next = nullptr;
        QString error;
        // EAbort is noted as the word abort, which separates a declined question from an invalid
        // date with its message, and both from leaving normally.
        try {
            date->Deactivate(c.reason, next);
        } catch (const EAbort&) {
            error = QStringLiteral("abort");
        } catch (const EError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error) << "case " << i;
        EXPECT_EQ(!asked.isEmpty(), c.asks) << "case " << i;
        if (c.asks) {
            EXPECT_EQ(asked.front(), QStringLiteral("Введено дату не за поточний рік або дату, "
                                                    "більшу за поточну. Продовжити?"));
        }
        // A field that refuses to be left must stay active, so activity follows from whether an
        // error was raised.
        EXPECT_EQ(date->IsActive(), !c.error.isEmpty()) << "case " << i;
        EXPECT_EQ(date->GetValueText(), c.value) << "case " << i;
        if (c.value.isEmpty()) {
            EXPECT_FALSE(date->IsValueAssigned()) << "case " << i;
        }
    }
}

TEST_F(DateField, WithoutControlDateEveryDateIsTaken) {
    TMvDateInputObject date;
    // This switches off the question about other years and future dates. Impossible days and text
    // that is no date are still rejected.
    date.SetControlDate(false);
    EXPECT_TRUE(date.ValidateDate(QStringLiteral("31.12.99")));
    EXPECT_FALSE(date.ValidateDate(QStringLiteral("31.02.20")));
    EXPECT_FALSE(date.ValidateDate(QStringLiteral("суд")));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(DateField, TwoDigitYearsLieWithinFiftyYearsOfThisOne) {
    const int year = QDate::currentDate().year();
    EXPECT_EQ(mvdate::ParseDate(QStringLiteral("01.01.") + QString::number(year % 100).rightJustified(2, u'0'), u'.').year(), year);
    // Two digits must resolve to the year 49 back, not to the one 51 ahead. If this year were
    // 2030, the text would end in 81 and mean 1981.
    const int back = (year - 49) % 100;
    EXPECT_EQ(mvdate::ParseDate(QStringLiteral("01.01.%1").arg(back, 2, 10, QChar(u'0')), u'.').year(), year - 49);
    EXPECT_EQ(mvdate::ParseDate(QStringLiteral("01.01.1980"), u'.').year(), 1980);
    // A year of three digits is refused outright, not completed.
    EXPECT_FALSE(mvdate::ParseDate(QStringLiteral("01.01.198"), u'.').isValid());
}

TEST_F(DateField, AnEmptyDefaultTodayFieldShowsAndAfterLoadingReceivesToday) {
    auto d = Document(QStringLiteral("x y"));
    auto* filled = Place<TMvDateInputObject>(*d, 0, 3);
    auto* empty = Place<TMvDateInputObject>(*d, 0, 1);
    for (TMvDateInputObject* f : {filled, empty}) {
        f->SetDefaultToday(true);
    }
    filled->SetValueText(QStringLiteral("01.02.2003"));
    // The field shows today's date while it still counts as empty, so what is displayed is not
    // proof of a value.
    EXPECT_EQ(empty->GetEditText(), TMvDateInputObject::TodayText());
    EXPECT_TRUE(empty->IsEmpty());
    const QByteArray bytes = mvnative::Save(*d);
    TMvTextStorage loaded;
    // QBuffer works on this array through a pointer, so it needs a non-const copy that outlives
    // the loading.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    mvnative::Register();
    mvdocio::LoadFromStream(loaded, buffer);
    ASSERT_EQ(loaded.ObjectCount(), 2);
    // A value never travels in a file: both come back empty and both receive today.
    for (int i = 0; i < 2; ++i) {
        auto* date = dynamic_cast<TMvDateInputObject*>(loaded.Objects(i));
        ASSERT_TRUE(date);
        EXPECT_EQ(date->GetValueText(), TMvDateInputObject::TodayText());
        // The loaded fields are not active, so their text is the bare date with no marks around
        // it.
        EXPECT_EQ(date->GetPartText(1), TMvDateInputObject::TodayText());
    }
}

}  // namespace
