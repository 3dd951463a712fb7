// The program under a stand-in login manager: it starts the system object with its documents
// index and a time line, says "ready" with the paths of the index, the time line folder, the log
// and the settings store (tab-separated), and runs the message loop until the login manager ends
// the session or a resume ends the program.
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace trevix;

int main(int argc, char** argv) {
    TvxQtAppFrame frame(argc, argv);
    frame.configureApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    vx = new Tvx(frame);
    vx->starting = true;
    if (!vx->start()) return 3;
    vx->starting = false;
    vx->running = true;

    std::filesystem::create_directories(vx->libFocsDir());
    const std::string indexPath = vx->libFocsDir() + "fcs.vx";
    TfocRowsFile index(TvxFileOpen::createFile, indexPath);
    index.openIndex(true);
    vx->docsIndex = &index;
    std::filesystem::create_directories(vx->timeLineDir());
    std::ofstream(vx->timeLineDir() + "doc.fc.1") << "saved step";

    std::cout << "ready\t" << indexPath << '\t' << vx->timeLineDir() << '\t' << vx->logPath() << '\t' << vx->cfgPath()
              << std::endl;
    frame.runMessageLoop();
    return 4;  // the session ends through the log-off, which ends the process
}
