/*
 * Configures a spin box; the range precedes the value, because setValue clamps to it.
 */
#include "audio/options/UpDownField.h"

TUpDownField::TUpDownField(int minimum, int maximum, int step, int initial, QWidget* parent)
    : QSpinBox(parent) {
    setRange(minimum, maximum);
    setSingleStep(step);
    setValue(initial);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}
