/*
 * Gets fonts for character styles from the shared font cache.
 */
#include "editor/layout/QtFontDevice.h"

#include <algorithm>

std::shared_ptr<IMvFont> TMvQtFontDevice::Font(const TMvCharStyle& style) {
    return TMvFontCache::Instance().Acquire(TMvLogicalFont::Of(style),
                                            style.SuperScript() || style.SubScript());
}

std::shared_ptr<IMvFont> TMvQtFontDevice::SmallCapsFont(const TMvCharStyle& style) {
    TMvLogicalFont logical = TMvLogicalFont::Of(style);
    // Small capitals use three quarters of the height, so 200 becomes 150, and never less than 1.
    logical.height = std::max(logical.height * 3 / 4, 1);
    return TMvFontCache::Instance().Acquire(logical, false);
}
