// What the renderer knows of materials beyond their nodes, by texture name: the normal map and the
// alpha-channel treatment to use with a texture of that name. Appearances ask after reading.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorx {

struct TMaterialProperty {
    std::string name;
    // Both may be empty.
    std::string normalMap;
    std::string alphaChannel;
};

class TMaterialProperties {
public:
    // The entry whose name equals name exactly, or nullptr.
    const TMaterialProperty* lookup(std::string_view name) const;
    // The first entry whose name equals name without regard to the case of ASCII letters, or
    // nullptr. Texture nodes ask with the file name of their first URL.
    const TMaterialProperty* findTextureBaseName(std::string_view name) const;
    // Replaces an entry of the same name.
    void add(const TMaterialProperty& property);
    void clear() { entries_.clear(); }

private:
    std::vector<TMaterialProperty> entries_;
};

// The one registry, made on first use.
TMaterialProperties& materialProperties();

}  // namespace vorx
