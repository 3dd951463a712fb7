#include "trevix/model/vx2obj.h"

#include "trevix/core/vxActions.h"
#include "trevix/core/vxAdConns.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjId.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxWConns.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxRectDimers.h"

namespace trevix {

namespace {

// The stream versions from which the name is compact UTF-16, the tree spacings are two bytes
// and the transform is a whole operation list.
constexpr int32_t versionCompactName = 7;
constexpr int32_t versionSpacingBytes = 5;
constexpr int32_t versionTransformList = 24;
// The byte that the own-data part writes after the list marker.
constexpr uint8_t markerByte = 2;

template <class T>
void readNewPart(std::unique_ptr<T>& slot, TpartKind kind, TObject* holder, TvxFile& f) {
    std::unique_ptr<TobjPart> part = makePartForRead(kind, holder);
    part->readPart(f);
    slot = std::move(part);
}

uint8_t unpackSpacing(uint8_t nibble) { return static_cast<uint8_t>((nibble == 1 ? 0 : nibble) * 2); }

}  // namespace

T2obj::T2obj() {
    deleteProtected = false;
    objid = std::make_unique<Tobjid>(this);
    initPlacement();
    initBox();
    initExtras();
    initMode();
    initOwn();
    initViewState();
}

T2obj::~T2obj() {
    donePlacement();
    linkPart.reset();
    note.reset();
    actions.reset();
    doneBox();
    doneMode();
    doneOwn();
    doneViewState();
    objid.reset();
}

// ---- Tdim and T2dim operations ----------------------------------------------------------------

std::string T2obj::typeCaption() const { return "Object"; }

void T2obj::u_write(TvxFile& f) {
    f.writeInt32(u_classid());
    prepareHeader();
    f.writeSet(header.data(), static_cast<int32_t>(header.size()));
    objid->write(f, headerBit(hdr::name), headerBit(hdr::textId));
    writePlacement(f);
    if (headerBit(hdr::link)) linkPart->writePart(f);
    noteStored = headerBit(hdr::note);
    f.writeByte(noteStored ? 1 : 0);
    if (noteStored) note->writePart(f);
    if (headerBit(hdr::actions)) actions->write(f);
    writeBox(f);
    writeOwn(f);
}

void T2obj::u_read(TvxFile& f) {
    f.readSet(header.data(), static_cast<int32_t>(header.size()));
    deleteProtected = headerBit(hdr::deleteProtected);
    objid->read(f, headerBit(hdr::name), headerBit(hdr::textId));
    readPlacement(f);
    if (headerBit(hdr::link))
        readNewPart(linkPart, TpartKind::link, this, f);
    else
        linkPart.reset();
    uint8_t noteByte = 0;
    f.readByte(noteByte);  // bit 4 alone decides whether a note follows
    noteStored = headerBit(hdr::note);
    if (noteStored)
        readNewPart(note, TpartKind::note, this, f);
    else
        note.reset();
    if (headerBit(hdr::actions)) {
        createActions();
        // A kind without an action list cannot take the record, and it cannot be skipped.
        if (!actions) throw TvxException(unknownClassIdText);
        actions->read(f);
    }
    readBox(f);
    readOwn(f);
    objid->afterRead();
    afterRead();
}

std::unique_ptr<Tdim> T2obj::u_createCopy() { return nullptr; }

void T2obj::u_del() {
    TCSystem* cs = foc();
    if (!(cs && cs->layers && cs->layers->renumberHold > 0)) leaveHolders();
    unlinkAll();
    if (linkPart) linkPart->endForDelete();
    if (note) note->endForDelete();
    if (actions) actions->deactivate();
    delOwn();
    objid->release();
    // Code of the object may still be on the stack: the deferred-free list frees it later.
    deferFree(std::unique_ptr<TObject>(this));
}

void T2obj::u_pstConns1_getNewLids(TCList& sourceLids) {
    TLids::translateLid(panelLid, sourceLids);
    TLids::translateLid(groupLid, sourceLids);
    TLids::translateLid(tableLid, sourceLids);
    TLids::translateLid(treeParentLid, sourceLids);
    if (connections) {
        for (int32_t i = connections->count() - 1; i >= 0; --i) {
            TwConn* c = connections->conn(i);
            TLids::translateLid(c->wrLid, sourceLids);
            if (c->wrLid == -1) connections->deleteAt(i);
        }
    }
    if (stickies) {
        for (int32_t i = stickies->count() - 1; i >= 0; --i) {
            TLids::translateLid(stickies->item(i)->target, sourceLids);
            if (stickies->item(i)->target == -1) stickies->deleteAt(i);
        }
        // The object's own sticky distance is its setting and stays.
        if (!stickies->isUsed()) stickies.reset();
    }
}

void T2obj::u_incos_setContConns() {}

void T2obj::saveViewState(TvxViewCfg& state) {
    state.focusObject = u_Lid();
    state.focusKind = TvxViewCfg::focusNone;
    // A marked link run of the text is marked again when the doc is shown again.
    if (mode == modeTextLinkMarked) {
        state.focusKind = TvxViewCfg::focusTwoValues;
        state.focusValue1 = linkRunLine;
        state.focusValue2 = linkRunIndex;
    }
}

bool T2obj::restoreViewState(TSL& signal, const TvxViewCfg& record) {
    return trevix::restoreViewState(*this, signal, record);
}

Tobjid* T2obj::u_get_id() { return objid.get(); }
TCSystem* T2obj::foc() const { return objid ? objid->system : nullptr; }
int32_t T2obj::u_Lid() { return objid->lid; }
void T2obj::u_set_CSystem(TCSystem* cs, int32_t lid) { objid->setSystem(cs, lid); }
Tfocus* T2obj::u_nextCFoc() { return dynamic_cast<Tfocus*>(foc()); }

std::string T2obj::u_nextCFocWid() {
    Tfocus* doc = u_nextCFoc();
    return doc ? doc->id : std::string();
}

std::u16string T2obj::u_name() { return objid->name; }
void T2obj::u_set_name(const std::u16string& name) { objid->name = name; }
std::string T2obj::u_wid() { return objid->wid; }
void T2obj::u_set_wid(const std::string& wid) { objid->setWid(wid); }
void T2obj::u_set_widGVisible(bool visible) { objid->setGloballyVisible(visible); }
TobjPart* T2obj::link() const { return linkPart.get(); }
bool T2obj::hasLink() const { return linkPart && linkPart->isKept(); }

void T2obj::searchLinks(TObject& search) {
    if (auto* l = dynamic_cast<TlinkPart*>(linkPart.get()); l && hasLink()) l->visitBy(search);
}

Tactions* T2obj::u_get_actions() { return actions.get(); }
TtextPart* T2obj::u_get_Q() { return quantity.get(); }

void T2obj::moveBy(double dx, double dy) {
    T2dim::moveBy(dx, dy);
    moveParts(dx, dy);
    flagConnectors();
}

double T2obj::clampX(double x) { return hasTransform(true) ? x : T2dim::clampX(x); }
double T2obj::clampY(double y) { return hasTransform(true) ? y : T2dim::clampY(y); }

void T2obj::initBox() {
    T2dim::initBox();
    layerIndex = -1;
    positionLocked = false;
    sizeLocked = false;
    transform.reset();
    freeAspect = false;
}

void T2obj::doneBox() { transform.reset(); }

void T2obj::readBox(TvxFile& f) {
    T2dim::readBox(f);
    f.readInt32(layerIndex);
    positionLocked = headerBit(hdr::positionLocked);
    sizeLocked = headerBit(hdr::sizeLocked);
    freeAspect = headerBit(hdr::freeAspect);
    transform.reset();
    if (!headerBit(hdr::transform)) return;
    transform = std::make_unique<TLcsOps>();
    if (f.version >= versionTransformList) {
        transform->readFrom(f);
    } else {
        // Older streams hold one rotation angle, turned about the object's centre.
        double angle = 0;
        f.readDouble(angle);
        transform->add(new T2atRotate(1, angle));
    }
}

void T2obj::writeBox(TvxFile& f) {
    T2dim::writeBox(f);
    f.writeInt32(layerIndex);
    if (headerBit(hdr::transform) && transform) transform->writeTo(f);
}

void T2obj::copyBox(const T2dim& other) {
    T2dim::copyBox(other);
    const auto* o = dynamic_cast<const T2obj*>(&other);
    if (!o) return;
    layerIndex = o->layerIndex;
    sizeLocked = o->sizeLocked;
    freeAspect = o->freeAspect;
    transform.reset();
    if (o->transform) {
        transform = std::make_unique<TLcsOps>();
        o->transform->copyTo(*transform);
    }
}

bool T2obj::hitTest(TSL&) { return false; }

// ---- Operations that T2obj introduces ---------------------------------------------------------

void T2obj::afterRead() {}

void T2obj::copyTo(T2obj& other) {
    objid->copyTo(*other.objid);
    copyPlacement(other);
    other.linkPart = clonePartOrNil(linkPart.get(), &other);
    other.note = clonePartOrNil(note.get(), &other);
    if (actions) {
        other.freeActions();
        other.createActions();
        if (other.actions) actions->clone(*other.actions);
    }
    other.copyBox(*this);
    copyOwn(other);
    copyViewState(other);
}

void T2obj::deleteSelected() {
    leaveHolders();
    TCSystem* cs = foc();
    if (!cs || !cs->layers) {
        u_del();
        return;
    }
    std::unique_ptr<Tobjs> list = collectWithDependants();
    cs->deleteObjects(*list);
    setMode(modeIdle);
}

void T2obj::prepareHeader() {
    header.fill(0);
    setHeaderBit(hdr::name, !objid->name.empty());
    setHeaderBit(hdr::textId, !objid->wid.empty());
    setHeaderBit(hdr::connections, hasConnections());
    setHeaderBit(hdr::link, linkPart && linkPart->isKept());
    setHeaderBit(hdr::note, note && note->isKept());
    setHeaderBit(hdr::actions, actions != nullptr);
    setHeaderBit(hdr::quantity, quantity != nullptr);
    setHeaderBit(hdr::tick, tick != nullptr);
    setHeaderBit(hdr::symbol, symbol != nullptr);
    setHeaderBit(hdr::marker, marker != nullptr);
    setHeaderBit(hdr::positionLocked, positionLocked);
    setHeaderBit(hdr::noPanel, noPanel);
    setHeaderBit(hdr::ports, ports != nullptr);
    setHeaderBit(hdr::freeAspect, freeAspect);
    setHeaderBit(hdr::transform, transform != nullptr);
    setHeaderBit(hdr::deleteProtected, deleteProtected);
    setHeaderBit(hdr::markerFlag, markerFlag);
    setHeaderBit(hdr::stickies, stickies != nullptr);
    setHeaderBit(hdr::sizeLocked, sizeLocked);
    setHeaderBit(hdr::effect, effect != nullptr);
}

void T2obj::initConnections() {
    connections = std::make_unique<TwConns>(this);
    ports.reset();
}

void T2obj::readConnections(TvxFile& f) {
    if (headerBit(hdr::connections)) {
        if (!connections) connections = std::make_unique<TwConns>(this);
        connections->readFrom(f);
    }
    ports.reset();
    if (headerBit(hdr::ports)) {
        ports = std::make_unique<TwPorts>(this);
        ports->readFrom(f);
    }
}

void T2obj::writeConnections(TvxFile& f) {
    if (headerBit(hdr::connections)) connections->writeTo(f);
    if (headerBit(hdr::ports)) ports->writeTo(f);
}

void T2obj::copyConnections(T2obj& other) {
    if (hasConnections()) {
        if (!other.connections) other.connections = std::make_unique<TwConns>(&other);
        connections->copyTo(*other.connections);
    }
    other.ports = ports ? ports->clone(&other) : nullptr;
}

void T2obj::initPlacement() {
    ownerRef = nullptr;
    panelLid = groupLid = tableLid = treeParentLid = -1;
    cellRow = cellCol = -1;
    noPanel = false;
    spaceBeforeSteps = spaceAfterSteps = 0;
    stickies.reset();
    initConnections();
}

void T2obj::donePlacement() {
    connections.reset();
    ports.reset();
    stickies.reset();
}

void T2obj::readPlacement(TvxFile& f) {
    noPanel = headerBit(hdr::noPanel);
    const bool spacing = headerBit(hdr::treeSpacing);
    if (f.version < versionSpacingBytes) {
        // Items and tables of the oldest streams pack both spacings into one byte.
        const int32_t id = u_classid();
        if (id == classId::item || id == classId::table) {
            uint8_t packed = 0;
            if (spacing) f.readByte(packed);
            spaceBeforeSteps = unpackSpacing(packed >> 4);
            spaceAfterSteps = unpackSpacing(packed & 0x0F);
        }
    } else if (canBeTreeItem()) {
        spaceBeforeSteps = spaceAfterSteps = 0;
        if (spacing) {
            f.readFields(spaceBeforeSteps, spaceAfterSteps);
        }
    }
    readConnections(f);
    stickies.reset();
    if (headerBit(hdr::stickies)) {
        stickies = std::make_unique<TadConns>();
        stickies->read(f);
    }
}

void T2obj::writePlacement(TvxFile& f) {
    if (canBeTreeItem() && headerBit(hdr::treeSpacing)) {
        f.writeFields(spaceBeforeSteps, spaceAfterSteps);
    }
    writeConnections(f);
    if (headerBit(hdr::stickies)) stickies->write(f);
}

void T2obj::copyPlacement(T2obj& other) {
    copyPanelLid(other);
    copyGroupLid(other);
    copyTreeRef(other);
    copyCellRef(other);
    copyConnections(other);
    other.stickies = stickies ? stickies->clone() : nullptr;
}

void T2obj::createActions() {}
void T2obj::freeActions() { actions.reset(); }
void T2obj::initExtras() {}
bool T2obj::needsStructureRelayout() const { return false; }
void T2obj::relayoutStructure() {}
void T2obj::zoomChanged() {}
void T2obj::beforeSave() { settleParts(); }
void T2obj::takeAnimationSetting() {}
bool T2obj::isConnector() const { return false; }
bool T2obj::rerouteRequested() const { return false; }
void T2obj::reroute() {}
int32_t T2obj::fillGroupLid() const { return -1; }
bool T2obj::curveTest() const { return false; }
bool T2obj::linkRunTextAt(TSL&, std::u16string& text) {
    int32_t line = -1;
    int32_t index = -1;
    if (!qVisible() || !quantity->hoveredLinkRun(line, index)) return false;
    text = quantity->linkRunText(line, index);
    return true;
}
void T2obj::setHoverCursor(TSL&) {}
int32_t T2obj::scriptItemLid() const { return -1; }

void T2obj::initOwn() {
    effect.reset();
    quantity.reset();
    markerFlag = defaultMarkerFlag();
    marker.reset();
    initKindOwn();
    tick.reset();
    symbol.reset();
}

void T2obj::doneOwn() { initOwn(); }

void T2obj::readOwn(TvxFile& f) {
    effect.reset();
    if (headerBit(hdr::effect)) effect = TbgzEffect::readEffect(f);
    readQ(f);
    markerFlag = headerBit(hdr::markerFlag);
    marker.reset();
    if (headerBit(hdr::marker)) readNewPart(marker, TpartKind::marker, this, f);
    readMarkerByte(f);
    symbol.reset();
    if (headerBit(hdr::symbol)) readNewPart(symbol, TpartKind::symbol, this, f);
    tick.reset();
    if (headerBit(hdr::tick)) readNewPart(tick, TpartKind::tick, this, f);
}

void T2obj::writeOwn(TvxFile& f) {
    if (headerBit(hdr::effect)) TbgzEffect::writeEffect(f, *effect);
    writeQ(f);
    if (headerBit(hdr::marker)) marker->writePart(f);
    writeMarkerByte(f);
    if (headerBit(hdr::symbol)) symbol->writePart(f);
    if (headerBit(hdr::tick)) tick->writePart(f);
}

void T2obj::copyOwn(T2obj& other) {
    other.effect = effect ? effect->clone() : nullptr;
    copyQ(other);
    other.markerFlag = markerFlag;
    other.marker = clonePartOrNil(marker.get(), &other);
    copyKindOwn(other);
    other.tick = clonePartOrNil(tick.get(), &other);
    other.symbol = clonePartOrNil(symbol.get(), &other);
}

void T2obj::delOwn() {
    for (TobjPart* part : {static_cast<TobjPart*>(quantity.get()), marker.get(), tick.get(), symbol.get()})
        if (part) part->endForDelete();
}

void T2obj::readQ(TvxFile& f) {
    quantity.reset();
    if (!headerBit(hdr::quantity)) return;
    std::unique_ptr<TobjPart> part = makePartForRead(TpartKind::quantity, this);
    auto* text = dynamic_cast<TtextPart*>(part.get());
    if (!text) throw TvxException(unknownClassIdText);
    part.release();
    quantity.reset(text);
    quantity->readPart(f);
    // A plain value is shown as rich text from now on.
    if (quantity->textMode() == 0) {
        quantity->toRichText();
        quantity->boxChanged = 1;
    }
}

void T2obj::writeQ(TvxFile& f) {
    if (headerBit(hdr::quantity)) quantity->writePart(f);
}

void T2obj::readMarkerByte(TvxFile& f) {
    uint8_t unused = 0;
    f.readByte(unused);
}

void T2obj::writeMarkerByte(TvxFile& f) { f.writeByte(markerByte); }

void T2obj::copyViewState(T2obj&) {}

// ---- Helpers ----------------------------------------------------------------------------------

void T2obj::setHeaderBit(int n, bool on) {
    const uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
    uint8_t& byte = header[static_cast<size_t>(n / 8)];
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

void T2obj::clearMark(uint8_t mark) {
    if (!markSet().test(mark)) return;
    excludeMark(mark);
    excludeMarkOn(mark);
    if (TCSystem* cs = foc(); cs && cs->marks) cs->marks->changed = 1;
    if (mark == 33 || mark == 42 || mark == 43) clearStatusId(statusIdLinks);
    if (mark == 33 || mark == 43) setCursor(0);
}

bool T2obj::hitsSide(TsideRecord&) { return false; }

bool T2obj::hasHolder() const { return panelLid >= 0 || groupLid >= 0 || tableLid >= 0 || treeParentLid >= 0; }

}  // namespace trevix
