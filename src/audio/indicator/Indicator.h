#pragma once

#include <QColor>
#include <QWidget>

// The level indicator: a horizontal bar filled from the left to `Percent` of its width, one
// column of pixels at a time, running from the start colour towards the end colour. The part
// right of the bar is not painted: the parent's background shows there.
class TIndicator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Percent READ Percent WRITE SetPercent)

public:
    explicit TIndicator(QWidget* parent = nullptr);

    // The level, 0 to 1 (others are taken as the nearer end, not-a-number as 0). Setting it
    // repaints.
    double Percent() const { return FPercent; }
    void SetPercent(double percent);

    const QColor& StartColor() const { return FStartColor; }
    void SetStartColor(const QColor& color);
    const QColor& EndColor() const { return FEndColor; }
    void SetEndColor(const QColor& color);

    // The colour of column x of a bar `width` pixels wide: the start colour plus x / width of
    // 80 % of the way to the end colour, each component computed as a multiply-then-divide with
    // rounding and taken modulo 256.
    QColor ColumnColor(int x, int width) const;
    // How many columns a bar `width` pixels wide fills: the integer part of width * Percent.
    int FilledColumns(int width) const;

    QSize sizeHint() const override { return {87, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double FPercent = 0;
    QColor FStartColor{0, 255, 0};
    QColor FEndColor{255, 0, 0};
};

namespace indicator {

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

}  // namespace indicator
