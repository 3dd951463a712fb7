// The colour library editor's list: the shared library editing (vxEdLibLV) over colour entries,
// whose item data is the colour itself, with the search in the colour spectrum.
#pragma once

#include <memory>

#include "trevix/uikit/ui/vxBaseColorLV.h"
#include "trevix/uikit/ui/vxEdLibLV.h"

namespace trevix {

class TedColorLvUser1 : public TbaseColorLvUser1, public TlibListEditor {
public:
    explicit TedColorLvUser1(TbaseColorLV& control);
    ~TedColorLvUser1() override;

    // Inserts the entries in their order directly above the item at index; a negative index
    // appends them.
    void insertColors(int index, const TvxColorList& colors);
    // A new list of the selected entries, in list order.
    std::unique_ptr<TvxColorList> selectedColors() const;

    TREVIX_LIB_LIST_EDITOR_OPERATIONS
};

class TedColorLV : public TbaseColorLV {
    Q_OBJECT

public:
    explicit TedColorLV(QWidget* parent = nullptr);
    TedColorLvUser1* editorPart() const;
    std::string editorLibrary() const override { return "colors"; }
};

}  // namespace trevix
