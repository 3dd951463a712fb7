#include "trevix/programParts.h"

#include "trevix/convert/vxPixWriter.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/views/controls/ui/vxHiddenEditor.h"

namespace trevix {

void installProgramParts() {
    setDocPictureWriter(&TvxPixWriter::writePixels);
    registerHiddenEditor();
}

}  // namespace trevix
