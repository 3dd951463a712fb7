#include "trevix/core/vxActions.h"

#include "trevix/canvas/objectHooks.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTimer.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxDates.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

#include <algorithm>

namespace trevix {

namespace {

bool anyEventKind(const TeventKinds& kinds) {
    return std::any_of(kinds.begin(), kinds.end(), [](uint8_t b) { return b != 0; });
}

Tactions::Factory& actionFactory() {
    static Tactions::Factory factory;
    return factory;
}

// The smallest stored action: class id, flags, the two part flags and enabled.
constexpr int64_t minStoredActionBytes = 4 + 2 + 1 + 1 + 1;

}  // namespace

// ---- Taction ----------------------------------------------------------------------------------

Taction::Taction(TObject* owner) : owner(owner) {}

Taction::~Taction() {
    // Too late for a subclass (its part is gone while the timer may still call it), but the list
    // must not keep a freed action.
    try {
        unregisterFromTimer();
    } catch (...) {
        // a destructor lets nothing out
    }
}

TvxTimer* Taction::timerService() { return vx ? vx->timer.get() : nullptr; }

void Taction::postToGui(std::function<void()> task) {
    if (vx) vx->frame().postToGuiThread(std::move(task));
}

void Taction::read(TvxFile& file) {
    file.readWord(flags);
    readBase(file);
    readOwn(file);
}

void Taction::write(TvxFile& file) const {
    file.writeInt32(classId());
    file.writeWord(flags);
    writeBase(file);
    writeOwn(file);
}

void Taction::readBase(TvxFile& file) {
    bool hasKinds = false;
    file.readBool(hasKinds);
    eventKinds.fill(0);
    sourceNames.clear();
    if (hasKinds) {
        file.readSet(eventKinds.data(), static_cast<int32_t>(eventKinds.size()));
        if (hasEventKind(eventKinds, 1)) {
            int32_t n = 0;
            file.readInt32(n);
            requireBytes(file, n > 0 ? int64_t(n) * 4 : 0);  // every name has its length
            for (int32_t i = 0; i < n; ++i) {
                std::string name;
                file.readString(name);
                sourceNames.push_back(std::move(name));
            }
        }
    }
    bool timed = false;
    file.readBool(timed);
    startTime = -1;
    period = -1;
    if (timed) {
        startTime = file.readTimeSpanRaw();
        period = file.readTimeSpanRaw();
    }
    bool on = true;
    file.readBool(on);
    enabled = on;
}

void Taction::writeBase(TvxFile& file) const {
    const bool hasKinds = anyEventKind(eventKinds);
    file.writeBool(hasKinds);
    if (hasKinds) {
        file.writeSet(eventKinds.data(), static_cast<int32_t>(eventKinds.size()));
        if (hasEventKind(eventKinds, 1)) {
            file.writeInt32(static_cast<int32_t>(sourceNames.size()));
            for (const std::string& name : sourceNames) file.writeString(name);
        }
    }
    const bool timed = isTimed();
    file.writeBool(timed);
    if (timed) {
        file.writeTimeSpan(startTime);
        file.writeTimeSpan(period);
    }
    file.writeBool(enabled);
}

void Taction::copyTo(Taction& action) const {
    action.flags = flags;
    copyBase(action);
    copyOwn(action);
}

void Taction::copyBase(Taction& action) const {
    action.eventKinds = eventKinds;
    action.sourceNames = sourceNames;
    action.startTime = startTime;
    action.period = period;
    action.enabled = enabled.load();
}

void Taction::stop() { unregisterFromTimer(); }

void Taction::copyToClipboard() {
    if (!vx || !vx->clipboard) return;
    TvxCB& cb = *vx->clipboard;
    cb.beginPut();
    putOnClipboard();
    cb.endPut();
}

void Taction::putOnClipboard() {
    if (!vx || !vx->clipboard) return;
    vx->clipboard->action = clone();
    vx->clipboard->kind = 8;
}

void Taction::description(std::string& text) const {
    text.clear();
    if (anyEventKind(eventKinds)) text = "basic event, ";
    if (isTimed()) text += " time event";
}

void Taction::onSignal(const Tevent& event) {
    if (enabled && matches(event)) fire();
}

long double Taction::dueTime() {
    if (period > 0) {
        if (lastFireTime < 0) lastFireTime = nowSeconds();
        return lastFireTime + period;
    }
    return startTime;
}

// The registration flags belong to the thread that registers the action; only the list itself
// is shared with the timer thread.
void Taction::registerWithTimer() {
    if (!isTimed() || registered) return;
    TvxTimer* timer = timerService();
    if (!timer) return;
    timer->lock();
    timer->actions.addUnique(this);
    lastFireTime = -1;
    registered = 1;
    onRegistered();
    timer->unlock();
}

void Taction::unregisterFromTimer() {
    if (!registered) return;
    TvxTimer* timer = timerService();
    if (!timer) return;
    timer->lock();
    timer->actions.remove(this);
    registered = 0;
    removePending = 0;
    onUnregistered();
    timer->unlock();
}

TObject* Taction::ownerObject() const {
    if (auto* list = dynamic_cast<Tactions*>(owner)) return list->owner;
    return owner;
}

TObject* Taction::ownerItem() const {
    TObject* obj = ownerObject();
    return dynamic_cast<TdimBase*>(obj) ? obj : nullptr;
}

bool Taction::matches(const Tevent& event) const {
    TeventKinds common{};
    bool any = false;
    for (size_t i = 0; i < common.size(); ++i) {
        common[i] = eventKinds[i] & event.kinds[i];
        any = any || common[i] != 0;
    }
    if (hasEventKind(common, 1) &&
        std::find(sourceNames.begin(), sourceNames.end(), event.sourceName) == sourceNames.end())
        return false;
    return any;
}

// ---- Tactions ---------------------------------------------------------------------------------

void Tactions::setFactory(Factory factory) { actionFactory() = std::move(factory); }

Tactions::~Tactions() {
    try {
        stopTimed();
    } catch (...) {
        // a destructor lets nothing out
    }
    freeAll();
}

void Tactions::read(TvxFile& file) {
    int32_t n = 0;
    file.readInt32(n);
    if (n > 0) requireBytes(file, int64_t(n) * minStoredActionBytes);
    Tobjs readActions;
    try {
        for (int32_t i = 0; i < n; ++i) {
            int32_t id = 0;
            file.readInt32(id);
            std::unique_ptr<Taction> a;
            if (id == Taction::editorActionClassId && actionFactory()) a = actionFactory()(id);
            if (!a) throw TvxException("Unknown Class-ID");
            a->read(file);
            readActions.add(a.release());
        }
    } catch (...) {
        readActions.freeAll();
        throw;
    }
    for (int32_t i = 0; i < readActions.count(); ++i) add(readActions.getItem(i));
    readActions.clear();
}

void Tactions::write(TvxFile& file) const {
    file.writeInt32(count());
    for (int32_t i = 0; i < count(); ++i) action(i)->write(file);
}

int32_t Tactions::add(TObject* item) {
    static_cast<Taction*>(item)->owner = this;
    return Tobjs::add(item);
}

void Tactions::insert(int32_t i, TObject* item) {
    static_cast<Taction*>(item)->owner = this;
    Tobjs::insert(i, item);
}

void Tactions::deleteAt(int32_t i) {
    action(i)->unregisterFromTimer();
    Tobjs::deleteAt(i);
    if (selectedIndex >= count()) selectedIndex = count() - 1;
}

void Tactions::clone(Tactions& other) const {
    for (int32_t i = 0; i < count(); ++i)
        if (auto copy = action(i)->clone()) other.add(copy.release());
}

int32_t Tactions::removeAction(Taction* a) {
    const int32_t i = indexOf(a);
    if (i < 0) return -1;
    a->stop();
    deleteAt(i);
    return i;
}

Taction* Tactions::selectedAction() const {
    if (selectedIndex >= 0 && selectedIndex < count()) return action(selectedIndex);
    return count() > 0 ? action(0) : nullptr;
}

bool Tactions::anyTimed() const {
    for (int32_t i = 0; i < count(); ++i)
        if (action(i)->isTimed()) return true;
    return false;
}

void Tactions::startTimed() {
    if (!anyTimed()) return;
    TvxTimer* timer = Taction::timerService();
    if (!timer) return;
    timer->lock();
    for (int32_t i = 0; i < count(); ++i) action(i)->registerWithTimer();
    timer->unlock();
}

void Tactions::stopTimed() {
    TvxTimer* timer = Taction::timerService();
    if (!timer || !anyTimed()) return;
    timer->lock();
    for (int32_t i = 0; i < count(); ++i)
        if (action(i)->registered) action(i)->removePending = 1;
    timer->actions.purgeRemoved();
    timer->unlock();
}

void Tactions::deactivate() {
    stopTimed();
    active = 0;
    for (int32_t i = 0; i < count(); ++i) action(i)->stop();
}

void Tactions::activate() {
    startTimed();
    active = 1;
}

void Tactions::broadcast(const Tevent& event) {
    for (int32_t i = 0; i < count(); ++i) action(i)->onSignal(event);
}

bool Tactions::containsText(const std::u16string& text) const {
    for (int32_t i = 0; i < count(); ++i)
        if (action(i)->containsText(text)) return true;
    return false;
}

bool Tactions::clipboardHasAction() {
    if (!vx || !vx->clipboard) return false;
    TvxCB& cb = *vx->clipboard;
    return cb.content() == 8 && cb.action && cb.action->classId() == Taction::editorActionClassId;
}

std::unique_ptr<Taction> Tactions::actionFromClipboard() {
    if (!vx || !vx->clipboard) return nullptr;
    TvxCB& cb = *vx->clipboard;
    if (cb.content() != 8 || !cb.action) return nullptr;
    return cb.action->clone();
}

void Tactions::editActions(bool selectedOnly) {
    if (selectedOnly) {
        if (Taction* a = selectedAction()) a->edit();
        return;
    }
    if (!vx) return;
    const TvxModelServices& services = vx->modelServices;
    const std::string name = services.docObjectName ? services.docObjectName(owner) : std::string();
    if (vx->history) vx->history->newTimeJump(name.empty() ? ".../Actions" : name + "/Actions");
    if (services.actionsDialog) services.actionsDialog(*this);
}

}  // namespace trevix
