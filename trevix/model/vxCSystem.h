// TCSystem: a container of objects with its own coordinate system, the base of the doc and of
// the object clipboard. It owns every object placed in it, gives each a local id (Lid) unique
// within it, keeps the objects in drawing order (the main layer) and in a mark layer, knows the
// page of its coordinate system, and reads, writes and copies all its objects.
//
// The page lies from x = 0 to pageWidth and from y = 0 down to -pageHeight: y grows upward and
// the origin is the page's top-left corner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "trevix/canvas/objectHooks.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TvxCanvas;
class TSL;
class Tdim;
class T2obj;
class T2dim;
class Tobjs;
class TCList;
class TLayer2;
class TLayer3;
class TLayerF;
class Tvac;
class TdocWindow;
class TdocView;
class TpsState;
struct TimportEvent;
class TvxFont;
struct TMTInfo;

class TCSystem : public TCSystemBase {
public:
    TCSystem();
    ~TCSystem() override;
    TCSystem(const TCSystem&) = delete;
    TCSystem& operator=(const TCSystem&) = delete;

    // ---- virtual operations, in slot order
    virtual std::string filePath() const;
    virtual bool isStandalone() const;
    virtual TdocView* docView(bool any) const;
    virtual TdocView* focViewIn() const;
    virtual TdocWindow* window(bool any) const;
    virtual bool isReadOnly() const;
    virtual void updateExtent();
    virtual void initCoords();
    virtual void transformMatrix(TM33& m) const;
    virtual void hitTest(TSL& signal);
    virtual int32_t objectCount() const;
    // Registers the object (which gives it its Lid and container); a T2obj also enters the
    // main layer right after / before the given object, or on top.
    virtual void addObjectAfter(T2obj* after, Tdim* obj);
    virtual void addObjectBefore(T2obj* before, Tdim* obj);
    virtual void addObject(Tdim* obj);
    // A new object of kind T, added, then given its geometry by its setup member with the
    // arguments: the insert operations of the shapes.
    template <class T, class... P, class... A>
    T* addSetUp(void (T::*setup)(P...), A&&... args) {
        auto* o = new T();
        addObject(o);
        (o->*setup)(std::forward<A>(args)...);
        return o;
    }
    // u_del on every object of the list (nil entries skipped) with the layer held, then the
    // layer renumbered and the extent updated.
    virtual void deleteObjects(const Tobjs& list);
    // Takes the object out of the layers and the Lid table without freeing it.
    virtual void removeObject(Tdim* obj);
    virtual void setDeleteProtection(bool flag);
    virtual void initLists();
    virtual void doneLists();
    virtual void readObjects(TvxFile& f);
    virtual void writeObjects(TvxFile& f);
    virtual void copyObjects(TCSystem& other);
    // Deletes every object under the update lock; the extent becomes 1 x 1.
    virtual void clear();
    virtual void forgetMouseFrame();
    virtual void freeMouseFrame();

    // ---- the object factory and the streaming of all objects
    // One object by its class id, in no container yet.
    static std::unique_ptr<T2obj> readObject(TvxFile& f);
    // An int32 count, the objects; each object is stored at its own Lid and layer position,
    // and only when all exist are their connections set up again.
    void readAllObjects(TvxFile& f);
    void writeAllObjects(TvxFile& f);
    // Copies that keep the Lids of the objects they copy; other's Lid table has this size.
    void copyAllObjects(TCSystem& other);

    // ---- page
    static constexpr double origin() { return 0.0; }
    static constexpr double standardPageSize() { return 150000.0; }
    static TcoRect standardPageRect() { return {0, 0, 150000.0, -150000.0, true}; }
    TcoRect pageRect() const { return {0, 0, pageWidth, -pageHeight, true}; }
    double pageBottom() const { return -pageHeight; }
    TcoRect pageRectWithMargins() const;
    double printAreaWidth() const { return printArea.right - printArea.left; }
    double printAreaHeight() const { return printArea.top - printArea.bottom; }
    void initPage();
    void fitPageToMinimum();
    void paintMargins(TvxCanvas& canvas) const;
    bool isShown() const;
    void invalidateShown();
    TSL* shownViewSignal() const;
    // Measures the objects again when the screen's zoom changed since the last check.
    void relayout(bool keepExtent);
    void relayoutAndClearFlags();
    // Frees the current mouse frame, takes the new one and adds it to the mark layer.
    void setMouseFrame(std::unique_ptr<T2dim> frame);

    // ---- paste (vxPaste.cpp)
    // Copies the objects into this container with new Lids; every Lid the copies keep of one
    // another is renumbered, Lids of objects not copied are dropped. With a defined point the
    // copies move so that their smallest left and greatest top land on it.
    void pasteObjects(const Tobjs& sources, TCList& sourceLids, Tobjs& copies, const TcoP& point);
    void pasteObjectsAt(const Tobjs& sources, TCList& sourceLids, const TcoP& point);
    // Copies of every object of the object clipboard; the caller owns the list, the container
    // the objects.
    std::unique_ptr<Tobjs> pasteClipboardObjects();
    // The Paste command: a single pasted object, or the holder item that gathers several.
    T2obj* paste();
    std::unique_ptr<Tobjs> pasteSubObjects();
    bool canPaste();
    bool canPasteFragment();
    T2obj* pasteFragment();
    // Objects built from the desktop clipboard's foreign content.
    std::unique_ptr<Tobjs> importClipboard();
    // One object stays alone; several become the sub-items of a new holder item.
    T2obj* gatherUnderItem(std::unique_ptr<Tobjs> list);
    // The readers' item events, built into items and trees.
    void onImportEvent(TpsState*& state, TimportEvent& event);
    // The end of a pasted table cell: back to the table's state, the cell takes what was read.
    void endPastedCell(TpsState*& state, const TimportEvent& event);
    // The text item of the paste state is complete and becomes its anchor.
    void finishPastedText(TpsState& state);
    // A picture item of the reader's picture, attached at the state's level as its anchor.
    void addPastedPicture(TpsState& state, const TimportEvent& event);
    // New items of the item makers, added to this container.
    T2obj* newItem();
    T2obj* newHolderItem();
    T2obj* newWideTextItem(const std::u16string& text, const TvxFont* font);
    // The text in the font with a link part to the target.
    T2obj* newWideTextItemWithLink(const std::u16string& text, const std::u16string& link, const TvxFont* font);
    // An item holding one formula of the equation info; nil when the item has no text part.
    T2obj* newFormulaInfoItem(const TMTInfo& info);

    // ---- fields, in their order
    TObject* owner = nullptr;  // the object whose doc this is; not owned
    TvxFile* file = nullptr;  // open while the container is loaded or saved
    std::string id;
    TcoRect printArea;
    double leftMargin = 0;
    double topMargin = 0;
    double minPageWidth = 150000;
    double minPageHeight = 150000;
    double pageWidth = 150000;
    double pageHeight = 150000;
    uint8_t autoSize = 1;
    double extentWidth = 0;
    double extentHeight = 0;
    std::function<void(void* data)> onExtentChanged;
    void* extentChangedData = nullptr;
    double emptySpaceRight = 0;
    double emptySpaceBottom = 0;
    int32_t paintNesting = 0;
    TcoRect visibleRect;
    TObject* paintingSlide = nullptr;
    TM33 transform;
    int32_t lastPixelSize = 0;
    double lastZoom = 1.0;
    int32_t reservedAfterZoom = 0;
    std::unique_ptr<TCList> lidTable;
    std::unique_ptr<Tvac> placeholder;
    std::unique_ptr<TLayer3> layer3;
    std::unique_ptr<TLayer2> layers;
    std::unique_ptr<TLayerF> marks;
    std::unique_ptr<T2dim> mouseFrame;
};

}  // namespace trevix
