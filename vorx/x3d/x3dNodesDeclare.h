// Field lists of node classes that only carry data (geospatial, DIS, followers, layering, physics,
// picking, particles): the fields and events go into the node in the order they are named.
#pragma once

#include <initializer_list>
#include <utility>

#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

class TX3DNodeDeclarer {
public:
    explicit TX3DNodeDeclarer(TX3DNode* node) : node_(node) {}

    // A field of class F: exposed (inputOutput) or not (initializeOnly), then its default; a
    // list without a default named has the empty list as its default.
    template <class F, class... Args>
    F* field(bool exposed, const char* name, Args&&... defaults) {
        F* f;
        if constexpr (sizeof...(Args) == 0 && requires { typename F::TItem; })
            f = new F(node_, exposed, name, std::initializer_list<typename F::TItem>{});
        else
            f = new F(node_, exposed, name, std::forward<Args>(defaults)...);
        node_->addField(f);
        return f;
    }
    template <class F, class... Args>
    F* exposed(const char* name, Args&&... defaults) {
        return field<F>(true, name, std::forward<Args>(defaults)...);
    }
    template <class F, class... Args>
    F* fixed(const char* name, Args&&... defaults) {
        return field<F>(false, name, std::forward<Args>(defaults)...);
    }
    template <class E>
    E* in(const char* name) {
        E* e = new E(node_, name, true);
        node_->addEvent(e);
        return e;
    }
    template <class E>
    E* out(const char* name) {
        E* e = new E(node_, name, false);
        node_->addEvent(e);
        return e;
    }

private:
    TX3DNode* node_;
};

}  // namespace vorx
