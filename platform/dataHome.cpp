#include "platform/dataHome.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::string dataHomeFolder() {
    std::string dir;
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d == '/') {
        dir = d;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/') return {};
        dir = std::string(home) + "/.local/share";
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) return {};
    if (dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace platform
