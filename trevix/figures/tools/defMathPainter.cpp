// Writes the placeholder picture of new formulas, "defMath.emf", through the program's own
// metafile recorder: the build puts it beside the program.
#include <cstdio>
#include <exception>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/figures/vxEmf.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: defMathPainter <file>\n");
        return 2;
    }
    try {
        trevix::TMetafile picture;
        trevix::drawPlaceholderFormula(picture);
        picture.saveToFile(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "defMathPainter: %s\n", e.what());
        return 1;
    }
    return 0;
}
