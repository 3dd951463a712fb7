// What tables and panels share as trees with a caption: the caption, always there and stored
// with its face after it, the marker kind of the members (the cells of a table) and the sub-list
// mode stored with it, and the tree parts that streams from version 29 on hold.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/model/vxOsTree.h"

namespace trevix {

class TfaceStyle;
class TvxFile;
class TcDoc;
struct TcDocParaStyle;

inline constexpr int32_t versionCaptionedTreeParts = 29;

class TcaptionedTree : public TosTree {
public:
    TcaptionedTree();
    ~TcaptionedTree() override;

    // A caption the stream did not hold starts as empty rich text, the form a read caption takes.
    void readQ(TvxFile& f) override;
    void writeQ(TvxFile& f) override;
    void copyQ(T2obj& other) override;
    void readMarkerByte(TvxFile& f) override;
    void writeMarkerByte(TvxFile& f) override;
    void readTreePart(TvxFile& f) override;
    void readStylePart(TvxFile& f) override;
    // The tree's own markers, then those of the members that have or may have one.
    void renumberMarkers() override;

    std::unique_ptr<TfaceStyle> captionFace;
    uint8_t memberMarkerKind = 2;

protected:
    // The caption's paragraph of the intermediate doc in style: the marker's list style and level
    // (a tree member's only at the first level when firstTreeLevelOnly), the caption, the symbol.
    void writeCaptionParagraph(TcDoc& cdoc, const TcDocParaStyle& style, bool firstTreeLevelOnly);
    // The objects the tree holds (the cells' contents of a table), which markers number.
    virtual std::vector<T2obj*> heldObjects() = 0;
    // The object is told of its change; outside a doc only its box is flagged.
    void changedOrBoxFlagged();
    // Whether o is the tree or one of its holders, which a damaged doc may name as a member;
    // a circle of holders ends the walk after as many steps as the doc has objects.
    bool isSelfOrHolder(const T2obj* o);
    // The hit code of the tick (236) or else the symbol (122) whose box holds the point, edges
    // included; 0 over neither.
    int32_t tickOrSymbolHit(double x, double y) const;
};

}  // namespace trevix
