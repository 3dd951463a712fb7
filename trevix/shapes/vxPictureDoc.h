// A doc made from one picture: a new library doc whose only object is a free-image item showing
// the picture.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

class TdocLibrary;
class Tfocus;

struct TpictureDocSpec {
    std::string pictureFile;
    std::string secondFileName;  // optional
    int32_t domain = 1;
    std::u16string title;
    std::string id;  // out: the new doc's id
};

// Makes, saves and releases the doc; false, with nothing left behind, when the picture cannot be
// loaded.
bool newPictureDoc(TdocLibrary& library, TpictureDocSpec& spec);

}  // namespace trevix
