#include "vorx/x3d/x3dMaterialProperties.h"

namespace vorx {

const TMaterialProperty* TMaterialProperties::lookup(std::string_view name) const {
    for (const TMaterialProperty& p : entries_)
        if (p.name == name) return &p;
    return nullptr;
}

void TMaterialProperties::add(const TMaterialProperty& property) {
    for (TMaterialProperty& p : entries_)
        if (p.name == property.name) {
            p = property;
            return;
        }
    entries_.push_back(property);
}

TMaterialProperties& materialProperties() {
    static TMaterialProperties registry;
    return registry;
}

}  // namespace vorx
