#include "trevix/text/vxTimeReverter.h"

#include <exception>

namespace trevix {

// ---- One stack ----------------------------------------------------------------------------------

void TbtmFarToPresent::clear() {
    steps.clear();
    spare.reset();
}

std::unique_ptr<TrevAction> TbtmFarToPresent::takeSpareLike(const TrevAction& prototype) {
    if (spare && typeid(*spare) == typeid(prototype)) return std::move(spare);
    return prototype.create();
}

void TbtmFarToPresent::push(std::unique_ptr<TrevAction> step) {
    if (!step) return;
    if (TrevAction* t = top(); t && t->absorb(*step)) {
        spare = std::move(step);
        return;
    }
    pushPlain(std::move(step));
}

void TbtmFarToPresent::pushPlain(std::unique_ptr<TrevAction> step) {
    if (count() >= capacity && !steps.empty()) steps.pop_front();
    steps.push_back(std::move(step));
}

std::unique_ptr<TrevAction> TbtmFarToPresent::pop() {
    if (TrevAction* t = top()) {
        std::unique_ptr<TrevAction> part;
        if (t->split(*other, part)) return part;
    }
    return popPlain();
}

std::unique_ptr<TrevAction> TbtmFarToPresent::popPlain() {
    if (steps.empty()) return nullptr;
    std::unique_ptr<TrevAction> step = std::move(steps.back());
    steps.pop_back();
    return step;
}

// ---- The timeline -------------------------------------------------------------------------------

TtimeReverter::TtimeReverter() {
    past.other = &future;
    future.other = &past;
    reset();
}

void TtimeReverter::reset() {
    past.clear();
    future.clear();
    pending.reset();
    state = TrevState{};
}

void TtimeReverter::commit() {
    if (!pending) return;
    std::unique_ptr<TrevAction> step = std::move(pending);
    if (step->significant()) record(std::move(step));
}

void TtimeReverter::record(std::unique_ptr<TrevAction> step) {
    if (!step) return;
    past.push(std::move(step));
    future.clearSteps();
    notify();
}

void TtimeReverter::revert(TbtmFarToPresent& stack) {
    std::unique_ptr<TrevAction> step = stack.pop();
    if (!step) return;
    bool failed = false;
    try {
        if (stack.kind == 0)
            step->undo();
        else
            step->redo();
    } catch (const std::exception&) {
        // A step that cannot be replayed takes the steps behind it along: they relied on it.
        failed = true;
    }
    if (failed) {
        step.reset();
        stack.clear();
    } else {
        stack.other->push(std::move(step));
    }
    notify();
}

void TtimeReverter::notify() {
    if (!onChange) return;
    const bool u = canUndo();
    const bool r = canRedo();
    state.changed = u != state.canUndo || r != state.canRedo;
    state.canUndo = u;
    state.canRedo = r;
    onChange(*this, state);
    state.reset = false;
}

}  // namespace trevix
