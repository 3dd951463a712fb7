// TobjPosmaDlg: what the list-marker dialog of an object shows and does: the marker kinds the
// object may take, its start number, its colour and colour mode, and for a tree the kind of the
// markers of its sub-items. The view shows these rows and hands the user's choices back here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2obj;
class TosTree;

class TobjPosmaDlg {
public:
    struct Tchoice {
        uint8_t kind;
        std::string caption;
    };

    explicit TobjPosmaDlg(T2obj& obj);

    // The caption of a kind as the drop-downs show it.
    static std::string kindCaption(uint8_t kind);
    // "No marker" and the list of every kind a marker may have.
    static std::vector<Tchoice> standardChoices();

    // ---- what the rows show
    std::string formCaption() const;
    std::string groupCaption() const;
    // The holder decides the object's kind: its list style is not "Any type", or the object
    // stands in a tree level that numbers it.
    bool kindDictated() const;
    std::vector<Tchoice> markerChoices() const;
    uint8_t selectedKind() const;
    bool numberShown() const;
    bool numberEnabled() const { return !kindDictated(); }
    int32_t number() const;
    bool colorRowShown() const;
    uint8_t colorMode() const;
    Tcolor32 color() const;
    // The group of the sub-items' markers, shown for trees.
    bool containedShown() const { return tree != nullptr; }
    std::string containedCaption() const;
    std::vector<Tchoice> containedChoices() const { return standardChoices(); }
    uint8_t containedKind() const;

    // ---- the user's choices
    // "Place-independent: no marker" makes the object place-independent without a marker; any
    // other kind makes it take part in its holder's list with that kind.
    void chooseKind(uint8_t kind);
    void setNumber(int32_t n);
    void setColorMode(uint8_t mode);
    // A colour chosen by hand: the colour mode goes back to manual.
    void setColor(Tcolor32 color);
    // "Copy to Clipboard": the colour mode and colour go onto the object clipboard.
    void copyColorToClipboard();
    // "Copy to all Siblings": the other sub-items of the tree that carry a marker take them.
    void copyColorToSiblings();
    // The kind of the sub-items' markers ("Any type" is refused).
    void chooseContainedKind(uint8_t kind);

    T2obj& obj;
    TosTree* tree;
};

}  // namespace trevix
