// Components of the view layer: objects that may own other components (an owner frees what it
// owns when it is freed) and that tell the components watching them when they are freed, so that
// those can clear their references.
#pragma once

#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"

namespace vorx {

enum TOperation : uint8_t { opInsert, opRemove };

class TComponent : public TObject, private TNonCopyable {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;

    TComponent* owner() const { return owner_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The class name shown in log lines.
    virtual std::string className() const { return "TComponent"; }
    bool destroying() const { return destroying_; }

    // other is told (notification with opRemove) when this component is freed, and the other way.
    void freeNotification(TComponent* other);
    void removeFreeNotification(TComponent* other);

protected:
    virtual void notification(TComponent* component, TOperation operation);
    void beginDestroy() { destroying_ = true; }
    // Tells the watchers now; a class whose watchers read its own fields calls this first in its
    // destructor, while those fields are still alive.
    void notifyFreeing();
    // Frees the owned components, last first. A class whose components reach it through its own
    // members while they go calls this in its destructor, while it still is of that class.
    void destroyComponents();

private:
    void insertComponent(TComponent* c) { components_.push_back(c); }
    void removeComponent(TComponent* c);

    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;  // owned
    std::vector<TComponent*> notified_;
    bool destroying_ = false;
};

}  // namespace vorx
