#pragma once

#include <QDate>

#include "editor/objects/EditObject.h"

// A field typed through an edit mask.
class TMvMaskInputObject : public TMvEditObject {
    TMV_CLASS(TMvMaskInputObject)
public:
    TMvMaskInputObject() = default;
    TMvMaskInputObject(TMvReader& reader, TMvStreamable* owner) : TMvEditObject(reader, owner) {}
};

namespace mvdate {
// The date separator of the system's short date format.
QChar Separator();
// A text put into the mask "99/99/00;1;_": two digits, separator, two digits, separator, two
// digits, separators kept and "_" for what is missing.
QString FormatMask(const QString& text, QChar separator);
// Digits typed at a caret offset of a date's text: the text they give and the caret after them.
struct Typed {
    QString text;
    int caret;
};
Typed TypeDigits(const QString& text, int caret, const QString& digits, QChar separator);
// A date typed as day, month and year (two or four digits; a two-digit year lies within 50
// years of the current one); an invalid date when the text is none.
QDate ParseDate(const QString& text, QChar separator);
// Asks the question about a date outside the current year (true: go on). A program sets it;
// without one the date is taken.
extern std::function<bool(const QString& question)> AskQuestion;
}  // namespace mvdate

// A date field: typed digit by digit into its mask, checked when left by field navigation
// ("Некоректне значення дати"), normalised to the system's short date format. With
// `DefaultToday` an empty field shows and receives today's date; with `ControlDate` a date
// after today or before this year's 1 January is asked about.
class TMvDateInputObject : public TMvMaskInputObject {
    TMV_CLASS(TMvDateInputObject)
public:
    TMvDateInputObject();
    TMvDateInputObject(TMvReader& reader, TMvStreamable* owner);

    bool IsEmpty() const override;
    QString GetEditText() const override;
    void FilterTypedText(const TMvPosition& position, QString& text) override;
    void LeaveField(int reason) override;
    void DocumentLoaded() override;
    void TakeSelectedText(const QString&) override {}
    bool TakesOptionalLink() const override { return GetValueText().trimmed().size() < 8; }
    QByteArray GetPropertiesDialog() const override { return "TDateProperties"; }
    // False for a text that is no date, and for a date outside the current year or after today
    // that the user does not confirm (with `ControlDate`).
    bool ValidateDate(const QString& text) const;
    // Today's date as an empty field with DefaultToday shows it.
    static QString TodayText();
    // Where the caret stands after the last digits typed (an offset in the value).
    int TypedCaret() const { return FTypedCaret; }

    bool DefaultToday() const { return FDefaultToday; }
    void SetDefaultToday(bool v) { FDefaultToday = v; }
    bool ControlDate() const { return FControlDate; }
    void SetControlDate(bool v) { FControlDate = v; }

    const TMvPropertyList& Properties() const override;

private:
    bool FDefaultToday = false;
    bool FControlDate = true;
    int FTypedCaret = 0;
};
