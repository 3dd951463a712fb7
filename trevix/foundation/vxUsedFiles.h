// TusedFiles: collects the names of the files and bitmaps that a document depends on.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxStringLists.h"

namespace trevix {

class TusedFiles : public TObject {
public:
    // When set, objects add the document files and image files they refer to.
    bool collectFiles = false;
    TStringList embeddedDocs;  // relative to the library's "embFocs" folder
    TStringList imageLeaves;  // relative to "imgLeaves"
    // When set, objects add the bitmaps they use.
    bool collectBitmaps = false;
    TuniqueStringList iconBitmaps;  // relative to "iconLib"
    TuniqueStringList textureBitmaps;  // relative to "textureLib"

    TusedFiles() = default;  // collects nothing
    static std::unique_ptr<TusedFiles> create() { return std::make_unique<TusedFiles>(); }
    static std::unique_ptr<TusedFiles> createForAll();
    static std::unique_ptr<TusedFiles> createForFiles();
    static std::unique_ptr<TusedFiles> createForBitmaps();

    // Appends embeddedDocs, then imageLeaves.
    void addFilesTo(TStringList& list) const;
    int32_t fileCount() const { return embeddedDocs.count() + imageLeaves.count(); }
    int32_t bitmapCount() const { return iconBitmaps.count() + textureBitmaps.count(); }
    int32_t totalCount() const { return fileCount() + bitmapCount(); }
};

}  // namespace trevix
