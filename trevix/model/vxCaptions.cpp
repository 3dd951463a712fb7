#include "trevix/model/vxCaptions.h"

namespace trevix {

std::string withArg(const char* pattern, const std::string& arg) {
    std::string out = pattern;
    if (const size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, arg);
    return out;
}

std::string withArgs(const char* pattern, const std::string& a, const std::string& b) {
    return withArg(withArg(pattern, a).c_str(), b);
}

}  // namespace trevix
