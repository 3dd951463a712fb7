#include "vorx/x3d/x3dMaterialProperties.h"

namespace vorx {

const TMaterialProperty* TMaterialProperties::lookup(std::string_view name) const {
    for (const TMaterialProperty& p : entries_)
        if (p.name == name) return &p;
    return nullptr;
}

const TMaterialProperty* TMaterialProperties::findTextureBaseName(std::string_view name) const {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const TMaterialProperty& p : entries_) {
        if (p.name.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) same = lower(p.name[i]) == lower(name[i]);
        if (same) return &p;
    }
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
