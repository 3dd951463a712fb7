// The 3D picture of a chart: the scene of its 3D plots rendered by the drawing module into a
// picture kept until the next change, the labels of the box drawn over it, the callbacks of the 3D
// view, the sampling quality of every plot, and the drawing module's library folders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace trevix {

class TvxChart;
class TchDrawer;

// Plot sampling: one pixel's length is scaled by the sample factor (1.0, or 0.5 in quality 1);
// the mesher reduces lines with the mesh tolerance.
double plotSampleFactor();
double meshTolerance();
// Quality 1 samples at half the pixel length; any other quality at the pixel length.
void setPlotQuality(int32_t quality);

// ---- the drawing module's OpenGL ES library folders

// What the folder registration asks of its surroundings: the program folder (with its final
// separator), the program's use-mode setting, the system's version code and physical memory, the
// system's own GL ES folder (empty: none), and the drawing module's two setters.
struct TglesFolderEnv {
    std::function<std::string()> programDir;
    std::function<int32_t()> useMode;
    std::function<int32_t()> windowsVersion;
    std::function<uint64_t()> physicalMemory;
    std::function<std::string()> systemGlesDir;
    std::function<void(int32_t index, const std::string& path, int32_t mode)> setFolder;
    std::function<void(int32_t width)> setTileWidth;
};
// The program's surroundings (settable by tests).
TglesFolderEnv& glesFolderEnv();
// Registers the folders below the program folder, then the system's own folder; runs again only
// after the use-mode setting changed.
void setupGlesFolders();
// The next call registers again whatever the setting.
void resetGlesFolders();
// The folder of the system's GL ES library the dynamic loader finds ("" without one).
std::string systemGlesFolder();

}  // namespace trevix
