#pragma once

#include <QSpinBox>

// A number field with up-down buttons: the buttons, the arrow keys and the wheel step the value
// within the range, and a number may be typed. A typed number outside the range becomes the
// nearest bound when the field is left or Enter is pressed.
class TUpDownField : public QSpinBox {
    Q_OBJECT

public:
    TUpDownField(int minimum, int maximum, int step, int initial, QWidget* parent = nullptr);
};
