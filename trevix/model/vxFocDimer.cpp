// The doc's dimension object and the doc's side of it: showing, hiding and greying it.
#include "trevix/model/vxFocDimer.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/core/vxTvx.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxVac.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

constexpr int32_t kindConnectorStart = 411;
// Where the pointer is on the object: a handle (the handles' hit test sets the signal's kind to
// it and the hit code to the handle's code) or its frame (the hit code).
constexpr int32_t zoneHandle = signalKindDimmer;
constexpr int32_t hitFrame = 596;
constexpr int16_t keyF8 = 119;
constexpr int32_t statusIdEndEdit = 0;
const char* const endEditHint = "Image-Doc:  End Inplace-Edit:  Right-Click";
// Edges closer than this count as unchanged.
constexpr double edgeTolerance = 1e-7;
// The feedback lines are restored in a band of this much on either side.
constexpr double feedbackBand = Tvx::stdLen;

bool isLeftPress(const TSL& s) { return s.pointerAction == TSL::paLeftDown || s.pointerAction == TSL::paMiddleDown; }
bool differs(double a, double b) { return std::fabs(a - b) >= edgeTolerance; }

}  // namespace

TfocDimer::TfocDimer(Tfocus* doc) : TdocOverlay(doc) {
    docRect = doc->usedRect();
    lines = std::make_unique<TrectDimers>(docRect, 1);
}

TfocDimer::~TfocDimer() = default;

void TfocDimer::syncToDoc() {
    docRect = doc->usedRect();
    if (lines) lines->setRect(docRect);
}

bool TfocDimer::isHandleSignal(const TSL& s) { return dynamic_cast<TfocDimer*>(s.hitObject) && s.kind == zoneHandle; }

// ---- Signals ----------------------------------------------------------------------------------

void TfocDimer::u_actOnSignal(TSL& s) {
    signal = &s;
    switch (mode) {
        case modeDragging:
            if (s.pointerAction == TSL::paMove) {
                const TcoP p = s.getLocalPoint();
                dragRect = objectsRect.valid ? coRectResizeByHandleAround(dragRect, objectsRect, handle, p, false)
                                             : coRectResizeByHandle(dragRect, handle, p, false);
                setMark(markFeedback, false);
            } else if (s.isButtonUp()) {
                applyDrag();
            }
            break;
        case modePopupCommand:
            if (handlePopupSignal(popup)) return;
            if (s.subKind == cmdEndEdit) forwardToHost();
            releaseClosedPopup(popup);
            break;
        case modeFramePressed:
            if (!s.isButtonUp()) break;
            if (lines) lines->resetColours();
            clearStatus();
            doc->marks->changed = 1;
            setMode(modeIdle);
            break;
        default: actIdle(s); break;
    }
}

void TfocDimer::actIdle(TSL& s) {
    if (s.kind == kindConnectorStart) {
        toIdle();
        doc->placeholder->prepareConnectorStart();
        s.setTarget(doc->placeholder.get());
        return;
    }
    if (s.keyCode == keyF8 && s.isShiftDown() && s.keyEvent == 2) {
        forwardToHost();
        return;
    }
    if (s.hitObject == this) {
        if (s.kind == zoneHandle) {
            if (s.pointerAction == TSL::paMove) {
                handle = static_cast<uint8_t>(s.hitCode);
                setHandleCursor(handle);
            } else if (isLeftPress(s)) {
                startDrag(s);
            }
        } else if (s.hitCode == hitFrame) {
            if (s.pointerAction == TSL::paMove)
                setCursor(0);
            else if (s.pointerAction == TSL::paRightDown)
                openMenu(s);
            else if (isLeftPress(s))
                startEndOfEdit();
        }
        return;
    }
    if (s.pointerAction == TSL::paMove) {
        hoverAtPointer();
        return;
    }
    if (auto* other = dynamic_cast<Tdim*>(s.hitObject)) {
        s.setTarget(other);
        if (s.hitCode != hitNoDispatch) other->u_actOnSignal(s);
    }
}

void TfocDimer::startDrag(TSL& s) {
    if (doc->isReadOnly()) return;
    objectsRect = doc->objectsBounds();
    dragRect = docRect;
    handle = static_cast<uint8_t>(s.hitCode);
    clearMarks();
    setMark(markLines, true);
    setMark(markFeedback, false);
    setMode(modeDragging);
}

void TfocDimer::applyDrag() {
    switch (handle) {
        case dimLeft: grow(0 - dragRect.left, 0); break;
        case dimRight: applyRight(); break;
        case dimTop: grow(0, dragRect.top - docRect.top); break;
        case dimBottom: applyBottom(); break;
        case dimTopLeft: grow(0 - dragRect.left, dragRect.top - docRect.top); break;
        case dimTopRight:
            applyRight();
            grow(0, dragRect.top - docRect.top);
            break;
        case dimBottomLeft:
            applyBottom();
            grow(0 - dragRect.left, 0);
            break;
        case dimBottomRight:
            applyRight();
            applyBottom();
            break;
        default: break;
    }
    doc->layers->update();
    clearMarks();
    setMark(markLines, true);
    setMode(modeIdle);
}

void TfocDimer::applyRight() {
    doc->emptySpaceRight = std::max(std::max(dragRect.right, minUsedSize) - doc->extentWidth, 0.0);
}

void TfocDimer::applyBottom() {
    const double height = dragRect.top - dragRect.bottom;
    doc->emptySpaceBottom = std::max(std::max(height, minUsedSize) - doc->extentHeight, 0.0);
}

void TfocDimer::grow(double gx, double gy) {
    const double ex = std::max(minUsedSize - doc->extentWidth - doc->emptySpaceRight, gx);
    const double ey = std::max(minUsedSize - doc->extentHeight - doc->emptySpaceBottom, gy);
    if (ex == 0 && ey == 0) return;
    if (doc->objectCount() > 0) {
        doc->moveAllObjects(ex, -ey);
    } else {
        doc->emptySpaceRight = std::max(doc->emptySpaceRight + ex, 0.0);
        doc->emptySpaceBottom = std::max(doc->emptySpaceBottom + ey, 0.0);
        doc->updateExtent();
    }
    // The picture on the outer doc moves the other way, so that the content stays where it is;
    // the outer doc keeps the new place.
    if (T2obj* item = doc->slidePictureItem()) {
        item->moveBy(-ex, ey);
        if (Tfocus* outer = item->u_nextCFoc()) outer->markChanged();
    }
}

void TfocDimer::startEndOfEdit() {
    if (lines) lines->frameColour = pressedColor;
    showStatus(endEditHint, statusIdEndEdit);
    doc->marks->changed = 1;
    setMode(modeFramePressed);
}

void TfocDimer::openMenu(TSL& s) {
    auto* view = dynamic_cast<TfocView*>(focView());
    if (!view) return;
    spendMenuSignal(s);
    popup = view->openDimensionMenu(*this);
    if (popup) setMode(modePopupCommand);
}

// ---- Marks ------------------------------------------------------------------------------------

// The marks are painted in one pass, the first of the mark layer's two.
void TfocDimer::drawMarks(bool restore) {
    if (marksInUse.none() || !restore) return;
    TvxCanvas* canvas = markCanvas();
    if (!canvas) return;
    if (marksInUse.test(markLines) && lines) {
        lines->setRect(docRect);
        lines->draw();
    }
    if (marksInUse.test(markFeedback)) {
        const TcoRect& d = dragRect;
        canvas->setPenColor(feedbackColor);
        if (differs(d.left, docRect.left)) canvas->line(d.left, d.top, d.left, d.bottom);
        if (differs(d.top, docRect.top)) canvas->line(d.left, d.top, d.right, d.top);
        if (differs(d.right, docRect.right)) canvas->line(d.right, d.top, d.right, d.bottom);
        if (differs(d.bottom, docRect.bottom)) canvas->line(d.left, d.bottom, d.right, d.bottom);
        drawnRect = dragRect;
    }
}

void TfocDimer::eraseMarks(bool restore) {
    if (marksSnapshot.none() || !restore) return;
    if (TvxCanvas* canvas = markCanvas()) {
        if (marksSnapshot.test(markLines) && lines && !isMarkOn(markLines, true)) lines->erase();
        if (marksSnapshot.test(markFeedback)) {
            const TcoRect& d = drawnRect;
            const double w = 2 * feedbackBand;
            if (differs(d.left, docRect.left)) canvas->restoreVLineBand(w, d.left, d.bottom, d.top);
            if (differs(d.top, docRect.top)) canvas->restoreHLineBand(w, d.top, d.left, d.right);
            if (differs(d.right, docRect.right)) canvas->restoreVLineBand(w, d.right, d.bottom, d.top);
            if (differs(d.bottom, docRect.bottom)) canvas->restoreHLineBand(w, d.bottom, d.left, d.right);
        }
    }
    marksSnapshot.reset();
}

void TfocDimer::snapshotMarks() {
    marksSnapshot = marksInUse;
    if (marksInUse.none()) lines.reset();
}

bool TfocDimer::hitMarks(TSL& s) {
    s.hitObject = this;
    if (marksInUse.test(markLines) && lines && lines->hitTest(s)) return true;
    s.hitObject = nullptr;
    return false;
}

// ---- The doc's side ---------------------------------------------------------------------------

bool Tfocus::hitFromOuterDoc(TSL& signal) {
    auto* slide = dynamic_cast<TdocOwner*>(slideInEdit);
    if (!slide || !docDimer || !docDimer->lines) return false;
    const TcoP world = signal.world;
    const TcoP prevWorld = signal.prevWorld;
    const TcoP local = signal.local;
    const TcoP prevLocal = signal.prevLocal;
    const TcoP localDelta = signal.localDelta;
    TcoP here;
    TcoP before;
    const bool mapped = slide->hostPointToDoc(world, here) && slide->hostPointToDoc(prevWorld, before);
    signal.container = this;
    signal.hitObject = docDimer.get();
    signal.hitCode = hitFrame;
    if (mapped) {
        signal.world = signal.local = here;
        signal.prevWorld = signal.prevLocal = before;
        signal.localDelta = {here.x - before.x, here.y - before.y};
        TObject* const keptTarget = signal.target;
        // A handle sets its own codes; elsewhere it is the frame.
        if (!docDimer->hitMarks(signal)) signal.hitCode = hitFrame;
        signal.hitObject = docDimer.get();
        signal.target = keptTarget;
        signal.world = world;
        signal.prevWorld = prevWorld;
        signal.local = local;
        signal.prevLocal = prevLocal;
        signal.localDelta = localDelta;
    }
    return true;
}

T2obj* Tfocus::slidePictureItem() const {
    const auto* slide = dynamic_cast<const TdocOwner*>(slideInEdit);
    return slide ? slide->pictureItem() : nullptr;
}

void Tfocus::showDimer(bool on) {
    if (on) {
        // An object whose lines went with its last marks is not shown again: a new one is.
        if (docDimer && !docDimer->lines) {
            marks->extractObj(docDimer.get());
            deferFree(std::move(docDimer));
        }
        if (!docDimer) docDimer = std::make_unique<TfocDimer>(this);
        docDimer->syncToDoc();
        docDimer->setMark(TfocDimer::markLines, true);
        return;
    }
    if (!docDimer) return;
    marks->extractObj(docDimer.get());
    deferFree(std::move(docDimer));
    if (TdocView* view = docView(false)) view->repaint();
}

bool Tfocus::dimerShown() const {
    return inSlideEdit() && paintingSlide == slideInEdit && docDimer && docDimer->marksInUse.test(TfocDimer::markLines);
}

void Tfocus::highlightDimer(bool on) {
    if (!docDimer || !docDimer->lines) return;
    if (on)
        docDimer->lines->resetColours();
    else
        docDimer->lines->frameColour = TrectDimers::greyedFrameColour;
}

}  // namespace trevix
