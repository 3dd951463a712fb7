#include "platform/fontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <memory>

namespace platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

bool boolOf(FcPattern* p, const char* object) {
    FcBool b = FcFalse;
    return FcPatternGetBool(p, object, 0, &b) == FcResultMatch && b;
}

bool isRegular(FcPattern* p) {
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    return (weight == FC_WEIGHT_REGULAR || weight == FC_WEIGHT_BOOK) && slant == FC_SLANT_ROMAN;
}

}  // namespace

std::vector<FontFace> installedFontFaces() {
    std::vector<FontFace> faces;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_SYMBOL, FC_COLOR, FC_WEIGHT, FC_SLANT, nullptr));
    if (!pattern || !objects) return faces;
    // A configuration of our own, freed after the listing, so that nothing of fontconfig stays
    // behind in the process.
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config) return faces;
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(config.get(), pattern.get(), objects.get()));
    if (!set) return faces;

    struct FamilyFacts {
        bool fromRegular = false;
        bool symbolFont = false;
        bool colorFont = false;
    };
    std::map<std::string, FamilyFacts> families;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcChar8* family = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
        FontFace face;
        face.family = reinterpret_cast<const char*>(family);
        FcChar8* format = nullptr;
        if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) == FcResultMatch && format) {
            const char* f = reinterpret_cast<const char*>(format);
            face.outline = std::strcmp(f, "TrueType") == 0 || std::strcmp(f, "CFF") == 0;
        }
        face.symbolCharset = boolOf(p, FC_SYMBOL);
        faces.push_back(face);

        auto [it, isNew] = families.try_emplace(face.family);
        if (isNew || (!it->second.fromRegular && isRegular(p))) {
            it->second.fromRegular = isRegular(p);
            it->second.symbolFont = boolOf(p, FC_SYMBOL);
            it->second.colorFont = boolOf(p, FC_COLOR);
        }
    }
    for (FontFace& face : faces) {
        const FamilyFacts& facts = families[face.family];
        face.symbolFont = facts.symbolFont;
        face.colorFont = facts.colorFont;
    }
    return faces;
}

}  // namespace platform
