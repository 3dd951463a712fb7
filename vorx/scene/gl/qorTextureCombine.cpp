#include "vorx/scene/gl/qorTextureCombine.h"

#include <cmath>
#include <string>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"

namespace vorx {

namespace {

std::string_view trimCombineText(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

struct TCombineModeResult {
    uint8_t combine;
    uint8_t textureArgument;
    uint8_t sourceArgument;
    float scale;
};

TCombineModeResult combineModeOfChannel(std::string_view mode, std::string_view channel) {
    struct Row {
        std::string_view name;
        TCombineModeResult result;
    };
    static constexpr Row rows[] = {
        {"modulate", {0, 1, 2, 1}},    {"modulate2x", {0, 1, 2, 2}},  {"modulate4x", {0, 1, 2, 4}},
        {"replace", {1, 1, 0, 1}},     {"selectarg1", {1, 1, 0, 1}},  {"selectarg2", {1, 0, 1, 1}},
        {"add", {3, 1, 2, 1}},         {"addsigned", {2, 1, 2, 1}},   {"addsigned2x", {2, 1, 2, 2}},
        {"subtract", {4, 1, 2, 1}},
    };
    for (const Row& row : rows)
        if (row.name == mode) return row.result;
    writelnWarning("X3d", format("Unsupported: MultiTexMode %s for %s", {mode, channel}));
    return {0, 1, 2, 1};
}

uint8_t combineSourceOf(std::string_view part, bool& usesConstantColor) {
    if (part.empty()) return 3;
    if (part == "diffuse" || part == "specular") return 0;
    if (part == "factor") {
        usesConstantColor = true;
        return 2;
    }
    writelnWarning("X3d", format("Unsupported: MultiTexSrc %s", {part}));
    return 3;
}

}  // namespace

void TTextureCombine::init(uint8_t combineValue) {
    *this = TTextureCombine{};
    combine[0] = combine[1] = combineValue;
    textureArgument[0] = textureArgument[1] = 1;
    sourceArgument[0] = sourceArgument[1] = 2;
}

void TTextureCombine::init(std::string_view modeText, std::string_view sourceText, std::string_view function) {
    *this = TTextureCombine{};
    const std::string mode = lowerCaseAscii(modeText);
    const size_t comma = mode.find(',');
    if (comma != std::string::npos) {
        const std::string_view rgb = trimCombineText(std::string_view(mode).substr(0, comma));
        const std::string_view alpha = trimCombineText(std::string_view(mode).substr(comma + 1));
        if (rgb == "dotproduct3") {
            combine[0] = 6;
            textureArgument[0] = 1;
            sourceArgument[0] = 2;
        } else {
            const TCombineModeResult r = combineModeOfChannel(rgb, "RGB");
            combine[0] = r.combine;
            textureArgument[0] = r.textureArgument;
            sourceArgument[0] = r.sourceArgument;
            scale[0] = r.scale;
        }
        const TCombineModeResult a = combineModeOfChannel(alpha, "Alpha");
        combine[1] = a.combine;
        textureArgument[1] = a.textureArgument;
        sourceArgument[1] = a.sourceArgument;
        scale[1] = a.scale;
    } else if (mode.empty()) {
        init(uint8_t(0));
    } else if (mode == "off") {
        disabled = true;
    } else if (mode == "dotproduct3") {
        init(uint8_t(7));
        combine[1] = 1;
    } else if (mode == "blenddiffusealpha" || mode == "blendtexturealpha" || mode == "blendfactoralpha" ||
               mode == "blendcurrentalpha") {
        init(uint8_t(5));
        blendAlphaSource = mode == "blenddiffusealpha"   ? 0
                           : mode == "blendtexturealpha" ? 1
                           : mode == "blendfactoralpha"  ? 2
                                                         : 3;
        usesConstantColor = mode == "blendfactoralpha";
    } else {
        const TCombineModeResult r = combineModeOfChannel(mode, "both RGB and Alpha");
        combine[0] = combine[1] = r.combine;
        textureArgument[0] = textureArgument[1] = r.textureArgument;
        sourceArgument[0] = sourceArgument[1] = r.sourceArgument;
        scale[0] = scale[1] = r.scale;
    }

    if (sourceArgument[0] != 0 || sourceArgument[1] != 0) {
        const std::string src = lowerCaseAscii(sourceText);
        const size_t sourceComma = src.find(',');
        if (sourceComma != std::string::npos) {
            source[0] = combineSourceOf(trimCombineText(std::string_view(src).substr(0, sourceComma)), usesConstantColor);
            source[1] = combineSourceOf(trimCombineText(std::string_view(src).substr(sourceComma + 1)), usesConstantColor);
        } else {
            source[0] = source[1] = combineSourceOf(src, usesConstantColor);
        }
    }

    const std::string fn = lowerCaseAscii(function);
    if (fn.empty())
        textureFunction = 0;
    else if (fn == "complement")
        textureFunction = 1;
    else if (fn == "alphareplicate")
        textureFunction = 2;
    else {
        textureFunction = 0;
        writelnWarning("X3d", format("Unsupported: MultiTexFunc %s", {function}));
    }
}

int32_t TTextureCombine::hash() const {
    uint32_t h = 0;
    auto add = [&h](int64_t value, uint32_t prime) { h += static_cast<uint32_t>(value + 1) * prime; };
    add(combine[0], 1693);
    add(combine[1], 1697);
    add(textureArgument[0], 1699);
    add(textureArgument[1], 1709);
    add(sourceArgument[0], 1721);
    add(sourceArgument[1], 1723);
    add(std::lround(scale[0] * 100), 1733);
    add(std::lround(scale[1] * 100), 1741);
    add(disabled, 1747);
    add(usesConstantColor, 1753);
    add(source[0], 1759);
    add(source[1], 1777);
    add(blendAlphaSource, 1783);
    add(textureFunction, 1787);
    return static_cast<int32_t>(h);
}

}  // namespace vorx
