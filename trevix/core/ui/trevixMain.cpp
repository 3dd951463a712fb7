// The program `trevix`.
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxMainBase.h"

int main(int argc, char** argv) {
    trevix::TvxQtAppFrame frame(argc, argv);
    return trevix::programMain(frame);
}
