/*
 * Paints a level bar as one-pixel columns, each with its own colour between two end colours. The
 * setters store a value and request a repaint; paintEvent then works out the filled columns from
 * the current width and colours them from the left.
 */
#include "audio/indicator/Indicator.h"

#include <QPainter>
#include <cmath>
#include <cstdint>

namespace indicator {

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    // The product is formed in 64 bits because two int factors can overflow an int. Rounding works
    // on magnitudes and the sign is put back last: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2
    // gives -4.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = std::abs(static_cast<std::int64_t>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace indicator

TIndicator::TIndicator(QWidget* parent) : QWidget(parent) {
    // No background of its own: what is not filled shows the parent.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void TIndicator::SetPercent(double percent) {
    // Not-a-number needs its own test: both range comparisons are false for it, so it would
    // otherwise be stored and reach the conversion to int in FilledColumns.
    if (std::isnan(percent) || percent < 0) {
        percent = 0;
    } else if (percent > 1) {
        percent = 1;
    }
    FPercent = percent;
    update();
}

void TIndicator::SetStartColor(const QColor& color) {
    FStartColor = color;
    update();
}

void TIndicator::SetEndColor(const QColor& color) {
    FEndColor = color;
    update();
}

int TIndicator::FilledColumns(int width) const {
    return static_cast<int>(width * FPercent);
}

QColor TIndicator::ColumnColor(int x, int width) const {
    auto component = [x, width](int start, int end) {
        // From 0 to 255 the delta is 204, so column 50 of a bar 100 wide gets 0 + 102.
        const int delta = static_cast<int>(std::lround((end - start) * 0.8));
        return (start + indicator::MulDiv(delta, x, width)) & 0xFF;
    };
    return QColor(component(FStartColor.red(), FEndColor.red()),
                  component(FStartColor.green(), FEndColor.green()),
                  component(FStartColor.blue(), FEndColor.blue()));
}

void TIndicator::paintEvent(QPaintEvent*) {
    const int width = this->width();
    const int columns = FilledColumns(width);
    if (columns <= 0) {
        return;
    }
    QPainter painter(this);
    for (int x = 0; x < columns; ++x) {
        painter.fillRect(x, 0, 1, height(), ColumnColor(x, width));
    }
}
