// The program `trevix`.
#include <cstdio>
#include <exception>

#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxDocRender.h"
#include "trevix/views/controls/ui/vxHiddenEditor.h"

#include <cstring>
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/model/vxFocus.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
namespace {
struct TscratchSys : trevix::TvxSysBase {
    trevix::TvxSvgWriter svg;
    trevix::TsvgWriterServices* svgWriter() override { return &svg; }
};
int scratchSvg(char** argv) {
    trevix::initModules();
    TscratchSys sys;
    trevix::setVxSys(&sys);
    if (std::getenv("SVGX_INLINE")) sys.svg.flags |= trevix::TvxSvgWriter::soInlineStyles;
    auto doc = std::make_unique<trevix::Tfocus>();
    trevix::TFileStream file(argv[2], trevix::fmOpenRead);
    trevix::TMemoryStream bytes;
    bytes.copyFrom(file, 0);
    doc->readFromStream(bytes);
    doc->exportSvgFile(argv[3]);
    doc.reset();
    trevix::setVxSys(nullptr);
    return 0;
}
}
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--svgx") == 0) { trevix::setDocPictureWriter(&trevix::TvxPixWriter::writePixels); return scratchSvg(argv); }
    // Docs save their raster pictures through the converters' picture writer.
    trevix::setDocPictureWriter(&trevix::TvxPixWriter::writePixels);
    // "--render DOC OUT" renders a doc into a picture without windows.
    if (trevix::isRenderCommand(argc, argv)) return trevix::renderCommand(argc, argv);
    trevix::TvxQtAppFrame frame(argc, argv);
    // The converters keep an invisible rich-text editor for their conversions.
    trevix::registerHiddenEditor();
    // A failure that leaves the shut-down is told on the console and ends the process with a
    // failure code instead of aborting it.
    try {
        return trevix::programMain(frame);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trevix: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "trevix: unknown failure\n");
    }
    return 1;
}
