// How one texture unit combines with the colour before it: the "mode", "source" and "function"
// strings of a MultiTexture packed into a small record that the shader generator reads and whose
// hash goes into the shader's code hash.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorx {

// Every pair is (RGB channel, alpha channel).
struct TTextureCombine {
    // 0 modulate, 1 replace, 2 add signed, 3 add, 4 subtract, 5 interpolate,
    // 6 dot product (RGB result), 7 dot product (RGBA result).
    uint8_t combine[2] = {0, 0};
    // Which argument takes this unit's texture / the source colour: 0 none, 1 first, 2 second.
    uint8_t textureArgument[2] = {0, 0};
    uint8_t sourceArgument[2] = {0, 0};
    float scale[2] = {1, 1};
    bool disabled = false;
    bool usesConstantColor = false;
    // 0 primary colour, 2 the constant colour, 3 the previous unit's result.
    uint8_t source[2] = {0, 0};
    // 0 none, 1 complement, 2 alpha replicate.
    uint8_t textureFunction = 0;
    // For interpolate: 0 primary colour's alpha, 1 texture's, 2 constant's, 3 previous unit's.
    uint8_t blendAlphaSource = 0;

    // One combine on both channels, texture as first and source as second argument.
    void init(uint8_t combineValue);
    // Parses the MultiTexture strings (any case); unknown names warn under "X3d".
    void init(std::string_view mode, std::string_view sourceText, std::string_view function);
    int32_t hash() const;
};

}  // namespace vorx
