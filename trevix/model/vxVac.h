// Tvac: the background object of a container. It paints the page background (nothing, a colour
// or a background item drawn behind all objects) and is the object that takes the view's
// signals while the pointer or the keyboard focus is on the empty canvas: it starts rubber-band
// selection, opens the canvas menu, inserts a first item, starts connectors from object ports
// and passes a set of keys on to the view. It has no Lid, no box and no place in the layers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "trevix/model/vxDim.h"

namespace trevix {

class T2obj;
class TfocView;
class TSL;

// What the background needs of the layers above the model.
struct TvacHooks {
    // Opens the container's mouse frame as a rubber band from a point to the signal's point and
    // makes it the signal's target.
    std::function<void(TCSystem& container, TSL& signal, const TcoP& from)> startRubberBand;
};

TvacHooks& vacHooks();

class Tvac : public Tdim {
public:
    // Interaction modes of the background.
    static constexpr int16_t modeLeftDown = 87;
    static constexpr int16_t modeLeftUp = 88;
    static constexpr int16_t modeConnectorStart = 413;
    static constexpr int16_t modeDragScroll = 566;

    explicit Tvac(TCSystem* owner);
    ~Tvac() override;

    // The kind byte; for a colour its 4 bytes, for an item the item's own record (class id
    // first); other kinds store nothing.
    void u_read(TvxFile& f) override;
    void u_write(TvxFile& f) override;
    // Over the owner's page: the colour (none while it is 0) or the background item.
    void u_draw(TvxCanvas& canvas) override;
    void u_actOnSignal(TSL& signal) override;
    // The canvas menu at the pointer.
    void showMenu() override;
    void toIdle() override;
    TCSystem* foc() const override { return owner; }
    Tfocus* u_nextCFoc() override;
    void searchLinks(TObject& search) override;

    // Waits for the object from whose ports a connector starts (an object in charge hands the
    // signal over to the background for it).
    void prepareConnectorStart();
    void copyTo(Tvac& other) const;
    // The background item deletes itself (the container clears all its objects).
    void clear();
    bool isTransparent() const { return bgKind == 0 && bgColor == 0; }
    bool isWhite() const { return bgKind == 0 && bgColor == 0xFFFFFFFF; }
    bool hasBackgroundItem() const { return bgKind == 1 && bgItem != nullptr; }

    TCSystem* owner;
    std::unique_ptr<TobjPopup> popup;
    uint8_t bgKind = 0;  // 0 a colour, 1 a background item; others paint nothing
    Tcolor32 bgColor = 0;  // 0: no background
    std::unique_ptr<T2obj> bgItem;
    T2obj* hoverTarget = nullptr;
    int32_t lastScroll = 0;

private:
    TfocView* shownView() const;
    bool ownerReadOnly() const;
    void actIdle(TSL& signal);
    // The pointer went down over an object other than the background.
    bool pressOnOtherObject(const TSL& signal) const;
    bool actOnKey(TSL& signal);
    // The clipboard pasted into the container, its object moved to AT.
    void pasteAt(const TcoP& at);
    void actOnMenuCommand(TSL& signal);
    void actConnectorStart(TSL& signal);
    void forgetHoverTarget();
    // The view's connector button goes up: mode 413 ended.
    void releaseConnectorButton();
    // A new item at a point of the page, registered in the owner; nullptr when items cannot be
    // made.
    // With holder, an item that takes pasted objects as its sub-objects.
    T2obj* insertItemAt(const TcoP& at, const std::string& caption, bool holder = false);

    TcoP menuPoint_{};  // where the canvas menu was opened
    TcoP pressPoint_{};  // where the background was last pressed
    bool pressed_ = false;
};

}  // namespace trevix
