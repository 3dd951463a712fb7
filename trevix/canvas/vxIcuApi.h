// The ICU common library, loaded at run time and bound by name.
//
// ICU exports its C functions with a version suffix ("ubrk_open_72"); icuBind resolves every
// function the program may call with the suffix in force. A missing library leaves every address
// null, and the callers then use their own rules. Only the GUI thread loads and calls ICU.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

// Opaque ICU objects.
struct UBreakIterator;
struct UText;

// The C signatures of the ICU functions the program binds (ICU's UChar is a UTF-16 unit, UBool one
// byte, UErrorCode and the enumerations 32-bit integers).
struct TicuFunctions {
    // optional
    void (*u_getVersion)(uint8_t versionArray[4]) = nullptr;
    void (*u_versionToString)(const uint8_t versionArray[4], char* versionString) = nullptr;
    void (*u_getUnicodeVersion)(uint8_t versionArray[4]) = nullptr;
    int32_t (*u_charName)(int32_t code, int32_t nameChoice, char* buffer, int32_t bufferLength,
                          int32_t* status) = nullptr;
    // required
    UBreakIterator* (*ubrk_open)(int32_t type, const char* locale, const char16_t* text, int32_t textLength,
                                 int32_t* status) = nullptr;
    UBreakIterator* (*ubrk_openRules)(const char16_t* rules, int32_t rulesLength, const char16_t* text,
                                      int32_t textLength, void* parseErr, int32_t* status) = nullptr;
    void (*ubrk_close)(UBreakIterator* bi) = nullptr;
    UBreakIterator* (*ubrk_safeClone)(const UBreakIterator* bi, void* stackBuffer, int32_t* bufferSize,
                                      int32_t* status) = nullptr;
    void (*ubrk_setText)(UBreakIterator* bi, const char16_t* text, int32_t textLength, int32_t* status) = nullptr;
    void (*ubrk_setUText)(UBreakIterator* bi, UText* text, int32_t* status) = nullptr;
    int32_t (*ubrk_current)(const UBreakIterator* bi) = nullptr;
    int32_t (*ubrk_next)(UBreakIterator* bi) = nullptr;
    int32_t (*ubrk_previous)(UBreakIterator* bi) = nullptr;
    int32_t (*ubrk_first)(UBreakIterator* bi) = nullptr;
    int32_t (*ubrk_last)(UBreakIterator* bi) = nullptr;
    int32_t (*ubrk_preceding)(UBreakIterator* bi, int32_t offset) = nullptr;
    int32_t (*ubrk_following)(UBreakIterator* bi, int32_t offset) = nullptr;
    const char* (*ubrk_getAvailable)(int32_t index) = nullptr;
    int32_t (*ubrk_countAvailable)() = nullptr;
    int8_t (*ubrk_isBoundary)(UBreakIterator* bi, int32_t offset) = nullptr;
    int32_t (*ubrk_getRuleStatus)(UBreakIterator* bi) = nullptr;
    int32_t (*ubrk_getRuleStatusVec)(UBreakIterator* bi, int32_t* fillInVec, int32_t capacity,
                                     int32_t* status) = nullptr;
    const char* (*ubrk_getLocaleByType)(const UBreakIterator* bi, int32_t type, int32_t* status) = nullptr;
    void (*ubrk_refreshUText)(UBreakIterator* bi, UText* text, int32_t* status) = nullptr;
};

// The bound addresses; each null while unbound.
const TicuFunctions& icu();

// The system's ICU and the suffix its exports carry: what is loaded when the program folder holds
// no usable copy.
inline constexpr const char* icuSystemLibrary = "libicuuc.so.72";
inline constexpr const char* icuSystemSuffix = "_72";

// Unloads, then loads the library at path and binds it with "_" + version (no suffix for an
// empty version). With an empty path, or when the library at path cannot be loaded, the system's
// ICU is loaded and bound with its suffix.
void icuLoad(const std::string& path, const std::string& version);
// Stores the suffix and resolves every function; a missing required function clears the
// complete flag. Without a library every address becomes null.
void icuBind(const std::string& suffix);
// The export name + suffix of the loaded library; null without a library or when it is missing.
void* icuResolve(const std::string& name);
// As icuResolve; a miss clears the complete flag.
void* icuResolveRequired(const std::string& name);
// Frees the library and binds with an empty suffix (every address null, not complete).
void icuUnload();
bool icuIsLoaded();
// Loaded and every required function found.
bool icuIsComplete();
// The suffix in force.
const std::string& icuSuffix();

// Hides ICU from the process: while set, icuLoad loads nothing, as on a system without ICU.
void setIcuHidden(bool hidden);
bool icuHidden();

}  // namespace trevix
