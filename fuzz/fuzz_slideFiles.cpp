// Any bytes as a picture file taken into a slide (under each of the extensions a user may pick)
// and as clipboard data pasted as a slide: taken in and drawn, or refused; never a crash, and a
// refusal leaves no file in the leaf folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "fuzz/fuzzSupport.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxHeadlessFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxShapesInit.h"

using namespace trevix;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

namespace ffs = std::filesystem;

Tvx& fuzzSystem() {
    static TheadlessFrame frame;
    static Tvx* sys = [] {
        initBlendUnit();
        initCanvasTables();
        installShapes();
        auto* s = new Tvx(frame);
        const std::string root = (ffs::temp_directory_path() / ("fuzzSlides" + std::to_string(::getpid()))).string();
        s->userDir = root + "/user/";
        s->tempDir = root + "/tmp/";
        ffs::create_directories(s->tempDir);
        s->clipboardStart();
        vx = s;
        return s;
    }();
    return *sys;
}

bool leafFolderEmpty(Tvx& sys) {
    std::error_code ec;
    return ffs::directory_iterator(sys.imgLeavesDir(), ec) == ffs::directory_iterator();
}

void useSlide(Tslide& slide) {
    TsmallWinDib dib;
    dib.mapWorldRect(TcoRect{0, 1500, 1500, 0, true}, 16, 16);
    (void)slide.width();
    (void)slide.height();
    slide.draw(dib, TcoRect{0, 1500, 1500, 0, true});
    slide.releaseContent();
    slide.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tvx& sys = fuzzSystem();
    static const char* const exts[] = {"bmp", "png", "jpg", "gif", "tif", "emf", "wmf", "svg"};
    const std::string path = sys.tempDir + "picture." + exts[size ? data[0] % 8 : 0];
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Tslide slide;
    if (slide.setFileFromPath(path))
        useSlide(slide);
    else
        fuzz::require(slide.kind == skColor && leafFolderEmpty(sys));

    TvxCB& cb = *sys.clipboard;
    const uint32_t formats[] = {cfDib, cb.cfSvg, cfMetafilePict};
    cb.beginPut();
    auto stream = std::make_unique<TMemoryStream>();
    if (size) stream->write(data, int64_t(size));
    cb.putStream(std::move(stream), formats[size ? data[size - 1] % 3 : 0]);
    cb.endPut();
    if (std::unique_ptr<Tslide> pasted = Tslide::pasteSlide())
        useSlide(*pasted);
    else
        fuzz::require(leafFolderEmpty(sys));
    return 0;
}
