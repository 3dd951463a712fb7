// Captions of commands, doc history steps and status lines with a name or a kind filled in.
#pragma once

#include <string>

namespace trevix {

// The pattern with its first "%s" replaced by arg ("Insert %s" with "New Item"); the pattern as
// it is without one.
std::string withArg(const char* pattern, const std::string& arg);
// The first "%s" replaced by a, then the next by b.
std::string withArgs(const char* pattern, const std::string& a, const std::string& b);

}  // namespace trevix
