// The texture library editor's list: link names edited in place, cut, copy, paste and delete
// through its context menu, and links moved by dragging within the list or into another editor
// list of the texture library. Every change marks the list modified.
#pragma once

#include <memory>
#include <vector>

#include "trevix/uikit/ui/vxBaseTexLv.h"
#include "trevix/uikit/ui/vxLibListPop.h"

namespace trevix {

class TvxTexLinks;
class TedTexLvUser1;

class TedTexLVPop : public TlibListPop {
public:
    explicit TedTexLVPop(TedTexLvUser1& part) : part(part) {}
    TedTexLvUser1& part;
};

class TedTexLvUser1 : public TbaseTexLvUser1 {
public:
    explicit TedTexLvUser1(TbaseTexLV& control);
    ~TedTexLvUser1() override;

    // Clones of the links, in their order directly above the item at index; appended for a
    // negative index.
    void insertTextures(int index, const TvxTexLinks& links);
    // The selected links in list order; the list keeps them.
    std::vector<TvxTexLink*> selectedTextures() const;
    void cutSelected();
    void copySelected();
    void deleteSelected();
    void pasteAt(int index);
    void editClicked();
    void closeCategory();

    void buildMenu(TvxLV::Titem* item, bool isLast);
    void doCommand(int32_t command);
    bool acceptsDrag(QObject* source, TvxLV::Titem* target) const;
    void drop(QObject* source, TvxLV::Titem* target);

    std::unique_ptr<TedTexLVPop> popup;
};

class TedTexLV : public TbaseTexLV {
    Q_OBJECT

public:
    explicit TedTexLV(QWidget* parent = nullptr);
    TedTexLvUser1* editorPart() const;
    void cutSelectedItems() override;
    std::string editorLibrary() const override { return "textures"; }
};

}  // namespace trevix
