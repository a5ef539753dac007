#pragma once

#include "editor/layout/FontCache.h"
#include "editor/model/styles/FontDevice.h"

// The measuring device of layout: fonts of the process-wide cache, in twips, the same for the
// screen, the preview and the printer.
class TMvQtFontDevice : public IMvFontDevice {
public:
    std::shared_ptr<IMvFont> Font(const TMvCharStyle& style) override;
    std::shared_ptr<IMvFont> SmallCapsFont(const TMvCharStyle& style) override;
    // The Qt font of a font this device made (for drawing).
    static const QFont& QtFont(const IMvFont& font) {
        return static_cast<const TMvQtFont&>(font).QtFont();
    }
    static const QRawFont& RawFont(IMvFont& font) {
        return static_cast<TMvQtFont&>(font).RawFont();
    }
};
