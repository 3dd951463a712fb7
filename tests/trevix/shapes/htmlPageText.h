// The page the program's HTML writer makes of a list of objects, as text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/foundation/tempFolder.h"
#include "trevix/foundation/vxObjs.h"
#include "trevix/model/vx2obj.h"

namespace trevix::testing {

inline std::string htmlPageText(TvxHtmlWriter& writer, const std::vector<T2obj*>& objects, const std::u16string& title) {
    TempFolder dir;
    const std::string path = dir / "page.html";
    Tobjs list;
    for (T2obj* o : objects) list.add(o);
    writer.title = title;
    writer.objects = &list;
    writer.writeToFile(path);
    writer.objects = nullptr;
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace trevix::testing
