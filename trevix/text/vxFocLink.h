// TnFocLink: the link record of an object, a link run of rich text and an N-line entry. It points
// to a doc of the library, to a gate doc that stands for an outside target, or to the outside
// target itself (an address, a file, an N-line file, a keyword search). Odd kinds own their
// target doc: clearing the link deletes it.
//
// TLinkSearch: one question put to a set of links (another link to this target, anything
// linking to a doc, the links to a doc, all links).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxNLinkTarget.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/model/vxLinkSearch.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

class TLinkSearch;
class TNLink;
class Tfocus;

class TnFocLink : public TNLinkTargetBase, public TlinkPart {
public:
    explicit TnFocLink(TObject* owner);
    ~TnFocLink() override;

    // ---- kinds
    uint8_t kind() const override { return kind_; }
    using TNLinkTargetBase::kindGroup;
    uint8_t kindGroup() const override { return TNLinkTargetBase::kindGroup(); }
    bool hasTargetId() const { return kind_ >= 2 && kind_ <= 5; }
    bool isGate() const { return kind_ == 4 || kind_ == 5; }
    bool hasOutside() const { return kind_ >= 4 && kind_ <= 7; }
    bool ownsTarget() const { return (kind_ & 1) != 0; }

    // ---- fields
    std::string targetId() const override { return targetId_; }
    TUnicodeCharArray outside() const override { return outside_; }
    uint8_t docFlag() const { return docFlag_; }
    bool opensSpecial() const { return opensSpecial_; }
    void setOpensSpecial(bool on) { opensSpecial_ = on; }
    TObject* owner() const { return owner_; }
    void setOwner(TObject* newOwner) { owner_ = newOwner; }
    const TwaList* words() const { return words_.get(); }
    TwaList& ensureWords();
    // The link's own reference tags (special kinds), or nullptr.
    const TtagsPart* tags() const { return tags_.get(); }
    void setTags(std::unique_ptr<TtagsPart> tags) { tags_ = std::move(tags); }

    // ---- copying
    void assignTo(TnFocLink& dest) const;
    std::unique_ptr<TNLinkTargetBase> clone() const override;
    void setLinkOwner(TNLink* link) override;

    // ---- setting a target (each clears first)
    void setDocTarget(const std::string& id, bool updateState) override;
    void setObjPathTarget(const TUnicodeCharArray& text) override;
    // A gate doc of the library; the outside text is kept as given (the gate doc, when it is
    // loaded, is the one that stores it).
    void setGateTargetOnly(const std::string& id, const TUnicodeCharArray& outsideText);
    // A library doc; with createIfMissing and no doc of that id, a new doc captioned like the
    // owner, in the owner doc's domain, with the owner doc as its parent.
    void setDocTargetCreating(const std::string& id, bool createIfMissing, bool updateStateToo);
    // A gate doc standing for the outside text: an existing gate doc takes the text as its
    // stored target; with createIfMissing a missing one is made.
    void setGateTarget(const std::string& id, const TUnicodeCharArray& outsideText, bool createIfMissing);
    // Frees everything; an owned target doc is deleted from the library.
    void clear();
    // The settings dialog changes these one at a time before it applies the link.
    void setKind(uint8_t kind) { kind_ = kind; }
    void setTargetIdOnly(const std::string& id) { setTargetId(id); }
    void setOutside(const TUnicodeCharArray& text) { outside_ = text; }

    // ---- target lookup
    std::string targetPath() const;
    bool targetFileExists() const override;
    // docFlag takes the target doc's partial-base mark; 0 without a target doc.
    void updateState();
    // A partial base's link to a doc that only the full base holds.
    bool isMissingTarget() const;
    bool pointsToOwnDoc() const;
    bool canShowFolder() const { return kind_ == 4 || (kind_ == 6 && !outside_.empty()); }
    bool matchesText(const std::u16string& upperText) const;
    bool isNLineTarget() const;
    bool toNLinkTarget(TNLinkTarget& target) const;
    std::string outsideUtf8() const;
    bool allowsQuantity() const override { return true; }

    // ---- keeping target and owner in step
    // The target doc made again: a library doc (kind 2) or a gate doc holding outside (kind 4).
    bool createTargetDoc();
    // The target doc's caption becomes the owner's.
    void pushCaptionToTarget() override;
    // The target doc records the owner doc among the docs that link to it (moved to the end,
    // unless another link of the doc has the same target). True when the record is in place or
    // none is needed (no target, the own doc); false when it could not be made now (no owner doc yet, the target not found, or
    // called while another back link loads its target doc).
    bool ensureBackLink();
    // A pasted copy: the doc it now lives in joins the docs that link to the target, which is
    // loaded for it when it is not open.
    void pasted() override { ensureBackLink(); }
    // The target doc looked up: the kind follows the doc's kind, the owner's caption takes the
    // doc's title; a missing target captions "?" and is made again.
    void resolve();
    // Another link of the owner doc has the same target.
    bool hasOtherLinkInOwnerDoc() const;
    // The owner leaves its text or doc for good: the link is cleared, which deletes an owned
    // target doc. A deleted link run whose edit can still bring it back is held by the text
    // timeline and refreshed only when the edit ends.
    void refresh(bool release) override;

    // ---- owner
    Tfocus* ownerDoc() const;
    int32_t ownerDomain() const;
    // The object's quantity or the link run's caption.
    TtextPart* ownerCaption() const;
    std::string ownerDocId() const;
    // The owner's caption text, lines joined by a blank; empty without caption.
    std::u16string ownerCaptionText() const;

    // ---- caption and following
    std::u16string caption() const;
    // The result word: code in the high byte, low byte 1 when the code is below 2. The text
    // shown for codes 1 and 7 goes to lastMessage.
    int32_t followWith(int32_t mode);
    static int32_t resultCode(int32_t result) { return (result >> 8) & 0xFF; }
    std::u16string lastMessage;

    // ---- export
    // Where an exported page's anchor leads: a library doc's page, a gate doc's stored target or
    // page, an outside target as a URL.
    std::string htmlHref() const;
    // "<a href=\"…\">" (with the class when given) and its end.
    void writeHtmlOpen(TvxFile& f, const std::string& className) const;
    void writeHtmlClose(TvxFile& f) const;

    // ---- search
    void matchSearch(TLinkSearch& search);

    // ---- stream
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;

    // ---- the model's link part
    void readPart(TvxFile& f) override { read(f); }
    void writePart(TvxFile& f) const override { write(f); }
    std::unique_ptr<TobjPart> clonePart(TObject* newOwner) const override;
    bool isKept() const override { return kind_ != 0; }
    void endForDelete() override {}
    std::u16string linkText() const override { return caption(); }
    void visitBy(TObject& search) override;
    std::string targetDocId() const override { return hasTargetId() ? targetId_ : std::string(); }
    void clearTarget() override { clear(); }
    bool follow(int32_t mode) override { return resultCode(followWith(mode)) < 2; }
    bool containsText(const std::u16string& upperText) const override { return matchesText(upperText); }
    std::string exportHref() const override { return htmlHref(); }
    // The link dialog, one history step "…/Link-Settings"; true when the dialog ended with a
    // search text for the library.
    bool editSettings(std::u16string& searchText) override;
    // The link dialog: the window layer installs it; without it the settings stay as they are.
    static inline std::function<bool(TnFocLink& link, std::u16string& searchText)> settingsDialog;

private:
    void setTargetId(const std::string& id);
    void matchMode(TLinkSearch& search);
    // Shows the target doc in the current doc window.
    int32_t followDoc();
    // An empty link gets a new doc captioned like its owner and shows it.
    int32_t followNew();
    int32_t followKind(int32_t mode, int32_t effective);
    // The gate doc records the owner doc among its linking docs and opens its stored target
    // (mode 0) or shows the target's folder (mode 2); outside takes the target it reports.
    int32_t followGate(int32_t mode);
    // The target doc, loaded for one step when it is not cached (notCached then tells the
    // caller to release it).
    Tfocus* loadTarget(bool& notCached) const;
    // A new doc of the library for the link (under the id when one is given).
    std::string makeDoc(bool gate, const std::string& id = {});
    bool openOutside();
    bool exploreOutside();

    TObject* owner_ = nullptr;
    uint8_t kind_ = 0;
    std::string targetId_;
    uint8_t docFlag_ = 0;
    TUnicodeCharArray outside_;
    bool opensSpecial_ = false;
    std::unique_ptr<TwaList> words_;
    std::unique_ptr<TtagsPart> tags_;
};

// A doc walks its objects' links while the walk's done flag (the base's field) is clear;
// matchSearch keeps it in step with done().
class TLinkSearch : public TlinkSearch {
public:
    // Mode 0: another link than link with its target id.
    static std::unique_ptr<TLinkSearch> createForLink(const TnFocLink& link);
    // Mode 1: the first link to the id.
    static std::unique_ptr<TLinkSearch> createForId(const std::string& id);
    // Mode 2: every link to the id.
    static std::unique_ptr<TLinkSearch> createCollect(const std::string& id);
    // Mode 3: every link that is set.
    static std::unique_ptr<TLinkSearch> createCollectAll();

    bool done() const;

    uint8_t mode = 0;
    std::string targetId;
    const TnFocLink* sourceLink = nullptr;
    // Read by the walkers: [1] do not enter embedded docs, [2] skip quantity texts, [4] visit a
    // layer's objects in their sorted order.
    uint8_t options[5] = {1, 0, 1, 1, 0};
    std::unique_ptr<std::vector<TnFocLink*>> results;
    TnFocLink* found = nullptr;
};

// Installs the link record as the core's link-record factory and as the model's link part.
void installLinks();

}  // namespace trevix
