#include "vorx/api/view/qorComponents.h"

#include <algorithm>

namespace vorx {

namespace {

void eraseOne(std::vector<TComponent*>& list, TComponent* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

}  // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->insertComponent(this);
}

TComponent::~TComponent() {
    // Watchers first, so that nobody keeps a reference while the owned parts go.
    notifyFreeing();
    destroyComponents();
    if (owner_) owner_->removeComponent(this);
}

void TComponent::destroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        c->owner_ = nullptr;
        delete c;
    }
}

void TComponent::notifyFreeing() {
    destroying_ = true;
    while (!notified_.empty()) {
        TComponent* other = notified_.back();
        notified_.pop_back();
        eraseOne(other->notified_, this);
        other->notification(this, opRemove);
    }
}

void TComponent::freeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(notified_.begin(), notified_.end(), other) == notified_.end()) notified_.push_back(other);
    if (std::find(other->notified_.begin(), other->notified_.end(), this) == other->notified_.end())
        other->notified_.push_back(this);
}

void TComponent::removeFreeNotification(TComponent* other) {
    if (!other) return;
    eraseOne(notified_, other);
    eraseOne(other->notified_, this);
}

void TComponent::notification(TComponent* component, TOperation operation) {
    if (operation == opRemove) eraseOne(components_, component);
}

void TComponent::removeComponent(TComponent* c) { eraseOne(components_, c); }

}  // namespace vorx
