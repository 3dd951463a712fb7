#include "trevix/svg/vxSvgInit.h"

#include <exception>
#include <memory>

#include "trevix/foundation/vxStream.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/svg/vxSvgFormats.h"
#include "trevix/svg/vxSvgImg.h"

namespace trevix {

namespace {

std::unique_ptr<TObject> loadSlideSvg(const std::string& path) {
    auto image = std::make_unique<TvxSvgImg>();
    try {
        TFileStream file(path, fmOpenRead);
        if (!image->load(file)) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return image;
}

}  // namespace

void installSvg() {
    registerSvgImageFormats();
    TslideSvgHooks& hooks = slideSvgHooks();
    hooks.load = loadSlideSvg;
    hooks.lastSeconds = [](TObject& document) {
        auto* image = dynamic_cast<TvxSvgImg*>(&document);
        return image ? double(image->renderSeconds) : 0.0;
    };
    hooks.setCurrentColor = [](TObject& document, Tcolor32 colour) {
        if (auto* image = dynamic_cast<TvxSvgImg*>(&document)) image->setCurrentColor(colour);
    };
}

namespace {

// The module's initialisation: the program links the SVG subsystem whole, so this runs before main.
const bool installed = (installSvg(), true);

}  // namespace

}  // namespace trevix
