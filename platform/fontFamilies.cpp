#include "platform/fontFamilies.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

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

namespace {

// The FreeType faces of the glyph test, one per family, opened on first need.
class GlyphFaces {
public:
    ~GlyphFaces() {
        for (auto& [name, face] : faces_)
            if (face) FT_Done_Face(face);
        if (library_) FT_Done_FreeType(library_);
    }

    bool hasGlyph(const std::string& family, uint32_t cp) {
        std::lock_guard<std::mutex> lock(mutex_);
        FT_Face face = faceOf(family);
        if (!face) return false;
        if (face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
            if (FT_Get_Char_Index(face, cp)) return true;
            return cp >= 0x20 && cp <= 0xFF && FT_Get_Char_Index(face, 0xF000 | cp);
        }
        return FT_Get_Char_Index(face, cp) != 0;
    }

private:
    FT_Face faceOf(const std::string& family) {
        if (auto it = faces_.find(family); it != faces_.end()) return it->second;
        FT_Face& face = faces_[family];
        if (!library_ && FT_Init_FreeType(&library_)) library_ = nullptr;
        if (!library_) return nullptr;
        std::string file;
        int index = 0;
        if (!fileOf(family, file, index)) return nullptr;
        if (FT_New_Face(library_, file.c_str(), index, &face)) {
            face = nullptr;
            return nullptr;
        }
        // Unicode first; a font without a Unicode map keeps its symbol map.
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE)) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
        return face;
    }

    // The file of the family's regular face, else of its first face; exact family names only.
    static bool fileOf(const std::string& family, std::string& file, int& index) {
        std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
        std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
        std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
            FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr));
        if (!config || !pattern || !objects) return false;
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(config.get(), pattern.get(), objects.get()));
        if (!set || set->nfont == 0) return false;
        FcPattern* chosen = set->fonts[0];
        for (int i = 0; i < set->nfont; ++i)
            if (isRegular(set->fonts[i])) {
                chosen = set->fonts[i];
                break;
            }
        FcChar8* path = nullptr;
        if (FcPatternGetString(chosen, FC_FILE, 0, &path) != FcResultMatch || !path) return false;
        file = reinterpret_cast<const char*>(path);
        index = 0;
        FcPatternGetInteger(chosen, FC_INDEX, 0, &index);
        return true;
    }

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

GlyphFaces& glyphFaces() {
    static GlyphFaces faces;
    return faces;
}

}  // namespace

bool fontHasGlyph(const std::string& family, uint32_t codePoint) {
    return !family.empty() && glyphFaces().hasGlyph(family, codePoint);
}

std::string fallbackFamilyFor(uint32_t codePoint) {
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!config || !pattern) return {};
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, codePoint);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
    if (!set) return {};
    for (int i = 0; i < set->nfont; ++i) {
        FcCharSet* has = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch && has &&
            FcCharSetHasChar(has, codePoint) &&
            FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            return reinterpret_cast<const char*>(family);
    }
    return {};
}

}  // namespace platform
