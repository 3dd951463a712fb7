// The list of installed font families with their kind flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
struct FontFace;
}

namespace trevix {

// Flag bits of an installed font.
inline constexpr int32_t fontSymbolCharset = 1;  // enumerated with the symbol character set
inline constexpr int32_t fontSymbolFace = 2;  // the font calls itself a symbol font
inline constexpr int32_t fontColorFace = 4;  // colour font

// Font family names with a flag value each. Once sorted it stays sorted; names compare without
// regard to ASCII letter case.
class TfontNameList {
public:
    struct Entry {
        std::string name;
        int32_t flags = 0;
    };

    void clear();
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    const Entry& operator[](int32_t i) const { return entries_.at(static_cast<size_t>(i)); }
    void setFlags(int32_t i, int32_t flags) { entries_.at(static_cast<size_t>(i)).flags = flags; }

    // Appends (inserts in order while sorted); returns the index.
    int32_t add(const std::string& name, int32_t flags);
    // The index of the name, -1 when absent.
    int32_t indexOf(const std::string& name) const;
    bool sorted() const { return sorted_; }
    // Sorts the list and keeps it sorted from now on.
    void setSorted();

private:
    std::vector<Entry> entries_;
    bool sorted_ = false;
};

// The list of the fonts installed, none until first filled.
extern std::unique_ptr<TfontNameList> installedFonts;

// Fills the list (a missing one is made) with the installed families that have TrueType or
// OpenType outlines.
void fillInstalledFonts(std::unique_ptr<TfontNameList>& list);
// The same from a given report of the installed faces.
void fillInstalledFontsFrom(std::unique_ptr<TfontNameList>& list, const std::vector<platform::FontFace>& faces);

int32_t installedFontFlags(const TfontNameList* list, const std::string& name);
bool isSymbolCharsetFont(const TfontNameList* list, const std::string& name);
bool isNotSymbolCharsetFont(const TfontNameList* list, const std::string& name);
bool isColorFont(const TfontNameList* list, const std::string& name);

}  // namespace trevix
