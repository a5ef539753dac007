#include "audio/options/UpDownField.h"

#include <QLineEdit>

TUpDownField::TUpDownField(int minimum, int maximum, int step, int initial, QWidget* parent)
    : QSpinBox(parent) {
    setRange(minimum, maximum);
    setSingleStep(step);
    setValue(initial);
    // Only the text is read-only: a read-only spin box would not step either.
    lineEdit()->setReadOnly(true);
}
