#pragma once

#include <QChar>

#include "editor/model/styles/Style.h"

// The one interface through which the model asks for font metrics. Layout and drawing
// implement it for the screen and the printer; tests use the fixed device below.
class IMvFontDevice {
public:
    virtual ~IMvFontDevice() = default;
    virtual TMvFontMetrics Metrics(const TMvCharStyle& style) = 0;
    // The advance width of one character in twips.
    virtual int CharWidth(const TMvCharStyle& style, QChar c) = 0;
};

// A deterministic device: every font has the same proportions, so results are the same on
// every machine. An em is the height in points × 20 twips; ordinary characters are half an
// em wide (bold ones a tenth more), the paragraph mark and object text delimiters have no width.
class TMvFixedFontDevice : public IMvFontDevice {
public:
    TMvFontMetrics Metrics(const TMvCharStyle& style) override;
    int CharWidth(const TMvCharStyle& style, QChar c) override;
};
