// The texture library editor's list: the shared library editing (vxEdLibLV) over texture links,
// which the list owns, with the search for available textures.
#pragma once

#include <memory>
#include <vector>

#include "trevix/uikit/ui/vxBaseTexLv.h"
#include "trevix/uikit/ui/vxEdLibLV.h"

namespace trevix {

class TvxTexLinks;

class TedTexLvUser1 : public TbaseTexLvUser1, public TlibListEditor {
public:
    explicit TedTexLvUser1(TbaseTexLV& control);
    ~TedTexLvUser1() override;

    // Clones of the links, in their order directly above the item at index; appended for a
    // negative index.
    void insertTextures(int index, const TvxTexLinks& links);
    // The selected links in list order; the list keeps them.
    std::vector<TvxTexLink*> selectedTextures() const;

    TREVIX_LIB_LIST_EDITOR_OPERATIONS
    void nameEdited(TvxLV::Titem* item, const QString& name) override;
};

class TedTexLV : public TbaseTexLV {
    Q_OBJECT

public:
    explicit TedTexLV(QWidget* parent = nullptr);
    TedTexLvUser1* editorPart() const;
    std::string editorLibrary() const override { return "textures"; }
};

}  // namespace trevix
