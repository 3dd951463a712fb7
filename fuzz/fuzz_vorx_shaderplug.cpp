// Code pieces of Effect and ComposedShader nodes through the shader plugging: any text gives
// warnings at most, never a crash, and plugging into the templates grows the source linearly in
// the piece (one call per template slot and one declaration per plug function).
//
// The first byte chooses the template (bit 0), the stage (bits 1-2), declareInMain (bit 3) and
// whether a second copy of the piece goes into a separate destination (bit 4); the rest is the
// piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vorx/scene/gl/qorShader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorx;
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string code(reinterpret_cast<const char*>(data + 1), size - 1);
    const TShaderType type = static_cast<TShaderType>((mode >> 1) % 3);

    TShader shader;
    shader.setShadingTemplates(mode & 1);
    if (type == TShaderType::stGeometry) shader.source()[TShaderType::stGeometry].push_back("/* Slot-declarations */");
    size_t before = 0;
    for (TShaderType t : {TShaderType::stVertex, TShaderType::stGeometry, TShaderType::stFragment})
        for (const std::string& part : shader.source()[t]) before += part.size();

    shader.plug(type, code, (mode & 8) != 0);
    size_t after = 0;
    for (TShaderType t : {TShaderType::stVertex, TShaderType::stGeometry, TShaderType::stFragment})
        for (const std::string& part : shader.source()[t]) after += part.size();
    // Each plug function ("Plug_x(" at least) adds its renamed text, one call at each of the
    // template's few slots and a declaration: linear in the piece, with a margin.
    if (after > before + 400 * (size + 64)) std::abort();

    if (mode & 16) {
        TShaderSource destination;
        destination[type].push_back(code);
        shader.plug(type, code, false, &destination);
    }
    (void)shader.codeHash();
    (void)shader.describeShaderAsX3D("fuzz");
    return 0;
}
