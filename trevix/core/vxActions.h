// Actions: things that happen when an event reaches an object or when a time comes. Taction is
// the base of every action, Tactions the list of one object's actions (it owns them), Tevent the
// event record that an item fills for its actions.
//
// A timed action joins the timer service's list while it waits (registerWithTimer) and fires on
// the timer thread. The fields that the timer thread writes (last fire time, remaining time) and
// the registration flags are read and written only under the timer's lock; the timing fields
// (start time, period) are set while the action is not registered.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxObjs.h"

namespace trevix {

class TvxFile;
class TvxTimer;
class Tactions;

// A set of 256 event kinds, stored as 32 bytes (kind k is bit k % 8 of byte k / 8).
using TeventKinds = std::array<uint8_t, 32>;

inline bool hasEventKind(const TeventKinds& kinds, uint8_t kind) { return (kinds[kind >> 3] >> (kind & 7)) & 1; }
inline void addEventKind(TeventKinds& kinds, uint8_t kind) { kinds[kind >> 3] |= uint8_t(1u << (kind & 7)); }

// The event record that an item keeps for its actions; the item fills it before its actions run.
class TplayType : public TObject {};

class Tevent : public TplayType {
public:
    TeventKinds kinds{};
    // The name of the source; compared with an action's source names for event kind 1.
    std::string sourceName;
};

class Taction : public TObject {
public:
    static constexpr int32_t baseClassId = 0x7FFFFFF8;
    // The actions of doc and Kest editors: the only class an action list reads.
    static constexpr int32_t editorActionClassId = 0x7FFFFFF7;

    // The owner is the Tactions list that holds the action, or directly an object. A subclass's
    // own set-up and tear-down are its constructor and destructor.
    explicit Taction(TObject* owner = nullptr);
    // Leaves the timer's list. The timer thread may call a registered action at any time, so
    // whoever frees an action stops it first (the lists do): by the time this base destructor
    // runs, the subclass's part is gone.
    ~Taction() override;
    Taction(const Taction&) = delete;
    Taction& operator=(const Taction&) = delete;

    // ---- virtual operations, in slot order
    virtual int32_t classId() const { return baseClassId; }
    // The stream form from the flags on (a list reader has read the class id).
    virtual void read(TvxFile& file);
    // The whole stream form, class id first.
    virtual void write(TvxFile& file) const;
    // A copy of the action; the base makes none.
    virtual std::unique_ptr<Taction> clone() const { return nullptr; }
    virtual void copyTo(Taction& action) const;
    // Leaves the timer's list.
    virtual void stop();
    // A put on the object clipboard with putOnClipboard.
    virtual void copyToClipboard();
    // The clipboard's action becomes a clone of this one (content kind 8).
    virtual void putOnClipboard();
    // "basic event, " when the action has event kinds, then " time event" when it is timed.
    virtual void description(std::string& text) const;
    // Fires when the action is enabled and the event matches.
    virtual void onSignal(const Tevent& event);
    // A start time or a period is set.
    virtual bool isTimed() const { return startTime > 0 || period > 0; }
    // Called under the timer's lock.
    virtual void onRegistered() {}
    virtual void onUnregistered() {}
    // Seconds on the local clock: with a period, one period after the last firing (which is now
    // when the action never fired); else the start time. Timer thread, under the lock.
    virtual long double dueTime();
    virtual void readBase(TvxFile& file);
    virtual void writeBase(TvxFile& file) const;
    virtual void copyBase(Taction& action) const;
    // Edits the action in its own dialog; false when nothing was edited.
    virtual bool edit() { return false; }
    virtual void readOwn(TvxFile& file) { (void)file; }
    virtual void writeOwn(TvxFile& file) const { (void)file; }
    virtual void copyOwn(Taction& action) const { (void)action; }
    // The text search over objects asks every action.
    virtual bool containsText(const std::u16string& text) const {
        (void)text;
        return false;
    }
    // Runs on the timer thread inside the lock when the action is due (never waits for the GUI
    // thread: post to it with postToGui); the base does nothing.
    virtual void fire() {}

    // ---- non-virtual
    // Joins the timer's list when timed and not yet registered; the last fire time is cleared.
    void registerWithTimer();
    // Leaves the timer's list when a timer service exists and the action is registered.
    void unregisterFromTimer();
    // The owner, or the owner of its Tactions.
    TObject* ownerObject() const;
    // That object when it is a drawing object.
    TObject* ownerItem() const;
    void setPeriodMs(int64_t ms) { period = static_cast<long double>(ms) / 1000; }
    // The event kinds meet the action's; for kind 1 the event's source must be one of the
    // action's source names.
    bool matches(const Tevent& event) const;
    // Runs the task on the GUI thread through the program's event queue.
    static void postToGui(std::function<void()> task);
    // The timer service of the system object, or nullptr.
    static TvxTimer* timerService();

    TObject* owner = nullptr;
    uint16_t flags = 0;
    TeventKinds eventKinds{};
    std::vector<std::string> sourceNames;
    long double startTime = -1;
    long double period = -1;
    uint8_t registered = 0;
    uint8_t removePending = 0;
    long double lastFireTime = -1;
    int64_t remaining = 0;
    std::atomic<bool> enabled{true};
};

// The actions of one object; the list owns them.
class Tactions : public Tobjs {
public:
    explicit Tactions(TObject* owner = nullptr) : owner(owner) {}
    // Stops the timed actions and frees the actions.
    ~Tactions() override;

    Taction* action(int32_t i) const { return itemAs<Taction>(i); }
    // An int32 count, then each action with its class id; only the editor actions' class id is
    // known ("Unknown Class-ID" for any other). A damaged list raises and leaves this list as
    // it was.
    void read(TvxFile& file);
    void write(TvxFile& file) const;
    // add and insert make the list the action's owner.
    int32_t add(TObject* item) override;
    void insert(int32_t i, TObject* item) override;
    // Unregisters and frees the action; the selected index is pulled back to the last action when
    // it lies beyond.
    void deleteAt(int32_t i) override;
    // Adds clones of all actions to another list.
    void clone(Tactions& other) const;
    // Stops and deletes the action; its former index, -1 when it is not in the list.
    int32_t removeAction(Taction* action);
    // The selected action, else the first, else nullptr.
    Taction* selectedAction() const;
    void startTimed();
    void stopTimed();
    void deactivate();
    void clearActive() { active = 0; }
    void activate();
    void broadcast(const Tevent& event);
    bool anyTimed() const;
    bool containsText(const std::u16string& text) const;
    // The object clipboard holds an action of the doc-editor kind.
    static bool clipboardHasAction();
    // A clone of the clipboard's action when the clipboard belongs to the program and holds one.
    static std::unique_ptr<Taction> actionFromClipboard();
    // With selectedOnly the selected action edits itself; else a history step is opened and the
    // actions dialog runs.
    void editActions(bool selectedOnly);

    // Makes the action of a class id read from a list (the editors' actions); nullptr for an
    // unknown id. Installed by the layer that owns the editor actions.
    using Factory = std::function<std::unique_ptr<Taction>(int32_t classId)>;
    static void setFactory(Factory factory);

    TObject* owner = nullptr;
    uint8_t active = 1;
    int32_t selectedIndex = -1;
};

}  // namespace trevix
