// The virtual functions of the program's own headers whose default does nothing: a body that is
// empty, or that only returns 0, false, null or an empty value (in the header, or moved into a
// source file), that no class derived from the declaring one overrides, and that the program
// calls. Each such call lands in the body that does nothing.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace trevix::testing {

struct TemptyVirtual {
    std::string file;  // where the empty body stands
    int line = 0;
    std::string record;  // the declaring class, qualified by the classes around it
    std::string name;
    std::string qualified() const { return record + "::" + name; }
};

// The empty defaults of the sources given as (path, text); only those of paths ending in ".h" count as
// declared, and a body moved into a source file counts for the declaration in a header.
std::vector<TemptyVirtual> emptyVirtualsOfSources(const std::vector<std::pair<std::string, std::string>>& sources);

// The same for the program's own folders (trevix, vorx, platform) below the tree's root.
std::vector<TemptyVirtual> emptyVirtuals(const std::string& root);

}  // namespace trevix::testing
