#pragma once

#include <QSpinBox>

// A number field with up-down buttons whose text cannot be typed into: the value changes only
// by the buttons, the arrow keys and the wheel, in steps, within the range.
class TUpDownField : public QSpinBox {
    Q_OBJECT

public:
    TUpDownField(int minimum, int maximum, int step, int initial, QWidget* parent = nullptr);
};
