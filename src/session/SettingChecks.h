#pragma once

#include <QString>
#include <QVariant>

// What a per-computer setting may hold, checked where a value comes in as text (the tool's
// "settings set") and where the options dialog takes its court fields, so that both store the
// same values.
namespace settingchecks {

// The longest court name, place or address a protocol takes.
constexpr int MaxCourtTextLength = 250;

// A court text as stored: white space at either end removed, every inner run of white space
// (a pasted line break among them) made one space.
QString CourtText(const QString& text);

// The value of the per-computer setting `name` (as "settings show" lists it) read from `text`,
// with the checks of the options dialog: folders as full paths, the autosave interval one of
// the dialog's, the free space and storage period in the dialog's ranges, the trial type an
// index of the catalogue's `trialTypeCount` types, yes/no values as true/false (1/0,
// так/ні). An unknown name or a value that fails its check is an EError saying why.
QVariant MachineValueFromText(const QString& name, const QString& text, int trialTypeCount);

}  // namespace settingchecks
