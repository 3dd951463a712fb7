// The undo timeline of fine-grained editing (the in-place editing of rich text): a past stack of
// at most 400 steps, an unbounded future stack, the step that the current edit prepares and a
// change callback that tells a listener whether undo and redo are available.
//
// A step is a TrevAction. Each stack owns its steps and keeps one spare step for reuse. A step
// whose undo or redo raises is freed with the whole stack it came from; the failure goes no
// further than the timeline.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <typeinfo>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TbtmFarToPresent;

class TrevAction : public TObject {
public:
    // ---- virtual operations, in slot order
    // A new step of the same class (the timeline makes steps from a class reference).
    virtual std::unique_ptr<TrevAction> create() const { return std::make_unique<TrevAction>(); }
    virtual void undo() {}
    virtual void redo() {}
    // Whether the step changed anything worth keeping.
    virtual bool significant() const { return true; }
    // A step on top of a stack may merge a newer step into itself; the newer one is then not
    // stacked.
    virtual bool absorb(TrevAction& newer) {
        (void)newer;
        return false;
    }
    // A step on top of a stack may hand out a part of itself to be reverted instead of being
    // popped whole.
    virtual bool split(TbtmFarToPresent& other, std::unique_ptr<TrevAction>& part) {
        (void)other;
        part.reset();
        return false;
    }
};

// One stack of steps: the back is the top (the step nearest to the present).
class TbtmFarToPresent {
public:
    TbtmFarToPresent(uint8_t kind, int32_t capacity) : kind(kind), capacity(capacity) {}
    virtual ~TbtmFarToPresent() = default;
    TbtmFarToPresent(const TbtmFarToPresent&) = delete;
    TbtmFarToPresent& operator=(const TbtmFarToPresent&) = delete;

    // Frees every step and the spare.
    void clear();
    // Frees every step; the spare stays.
    void clearSteps() { steps.clear(); }
    TrevAction* top() const { return steps.empty() ? nullptr : steps.back().get(); }
    int32_t count() const { return static_cast<int32_t>(steps.size()); }
    TrevAction* at(int32_t i) const { return steps[static_cast<size_t>(i)].get(); }

    // The spare when it is exactly of class T (not a subclass), else a new T.
    template <class T>
    std::unique_ptr<T> takeSpare() {
        if (spare && typeid(*spare) == typeid(T)) return std::unique_ptr<T>(static_cast<T*>(spare.release()));
        return std::make_unique<T>();
    }
    // The same for a class given by a step of it: the spare when of exactly its class, else
    // the step's create.
    std::unique_ptr<TrevAction> takeSpareLike(const TrevAction& prototype);

    // A top that absorbs the step keeps it as the new spare; otherwise pushPlain.
    void push(std::unique_ptr<TrevAction> step);
    // At capacity the bottom step is freed first.
    void pushPlain(std::unique_ptr<TrevAction> step);
    // The part that the top splits off, else popPlain.
    std::unique_ptr<TrevAction> pop();
    std::unique_ptr<TrevAction> popPlain();

    uint8_t kind;  // 0 the past (its steps are undone), 1 the future (redone)
    TbtmFarToPresent* other = nullptr;  // the opposite stack, not owned
    std::unique_ptr<TrevAction> spare;
    int32_t capacity;
    std::deque<std::unique_ptr<TrevAction>> steps;
};

class TbtmPastToPresent : public TbtmFarToPresent {
public:
    static constexpr int32_t pastCapacity = 400;
    TbtmPastToPresent() : TbtmFarToPresent(0, pastCapacity) {}
};

class TbtmFutToPresent : public TbtmFarToPresent {
public:
    TbtmFutToPresent() : TbtmFarToPresent(1, 0x7FFFFFFF) {}
};

// What the last notification reported.
struct TrevState {
    bool reset = true;  // no notification since the last reset
    bool canUndo = false;
    bool canRedo = false;
    bool changed = false;  // the last notification reported another availability than before
};

class TtimeReverter : public TObject {
public:
    using TchangeEvent = std::function<void(TtimeReverter& timeline, TrevState state)>;

    TtimeReverter();
    ~TtimeReverter() override = default;
    TtimeReverter(const TtimeReverter&) = delete;
    TtimeReverter& operator=(const TtimeReverter&) = delete;

    // Both stacks and the pending step freed; the state is the first one. No notification.
    void reset();
    // The pending step goes on the past when significant, else it is freed.
    void commit();
    // The step goes on the past, the future's steps are freed, the listener is told.
    void record(std::unique_ptr<TrevAction> step);
    // Leaves a step pending (owned by the timeline); the previous pending one is freed.
    void setPending(std::unique_ptr<TrevAction> step) { pending = std::move(step); }
    bool canUndo() const { return past.count() > 0 && !pending; }
    bool canRedo() const { return future.count() > 0 && !pending; }
    // Neither tests canUndo or canRedo; callers test first.
    void undo() { revert(past); }
    void redo() { revert(future); }
    void revert(TbtmFarToPresent& stack);
    void notify();

    TbtmPastToPresent past;
    TbtmFutToPresent future;
    std::unique_ptr<TrevAction> pending;
    TrevState state;
    TchangeEvent onChange;
};

}  // namespace trevix
