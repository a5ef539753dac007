/*
 * Takes fonts from the shared cache, passing superscript and subscript as one flag.
 */
#include "editor/layout/QtFontDevice.h"

std::shared_ptr<IMvFont> TMvQtFontDevice::Font(const TMvCharStyle& style) {
    return TMvFontCache::Instance().Acquire(TMvLogicalFont::Of(style),
                                            style.SuperScript() || style.SubScript());
}
