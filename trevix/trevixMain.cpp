// The program `trevix`.
#include <cstdio>
#include <exception>

#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/model/vxDocRender.h"
#include "trevix/programParts.h"

int main(int argc, char** argv) {
    trevix::installProgramParts();
    // "--render DOC OUT" renders a doc into a picture without windows.
    if (trevix::isRenderCommand(argc, argv)) return trevix::renderCommand(argc, argv);
    trevix::TvxQtAppFrame frame(argc, argv);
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
