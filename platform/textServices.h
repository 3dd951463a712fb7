// The text-services entry points: the windowless rich-text services that equations and rich text
// are formatted, converted and drawn through. The program does not link the library that offers
// them; loadTextServicesApi loads it at run time and binds its exports by name. Each entry point
// may be called whether or not the library is there: without the library or the export it makes
// no call and answers E_FAIL (S_OK for the shutdown); a missing identifier export gives its
// default.
//
// The library's objects are reached through an interface of IUnknown's shape; the library and
// the program agree on it and on the records below.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using THresult = int32_t;
inline constexpr THresult sOk = 0;
inline constexpr THresult sFalse = 1;
inline constexpr THresult eFail = static_cast<THresult>(0x80004005u);

// A 16-byte interface identifier in its stored layout.
struct Tguid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    bool operator==(const Tguid&) const = default;
};
static_assert(sizeof(Tguid) == 16);

// The reference-counted object interface that the library's objects and the program's hosts share.
class TunknownLike {
public:
    virtual THresult queryInterface(const Tguid& iid, void** object) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    ~TunknownLike() = default;
};

// The library's version: five 32-bit fields, 20 bytes. A size of 0: no version known.
struct TdllVersionInfo {
    uint32_t size = 0;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t platformId = 0;
};
static_assert(sizeof(TdllVersionInfo) == 20);

// The interfaces whose identifiers the library exports as data, in the order they are fetched.
enum class TtextIid : int {
    textServices, textServices2, textHost, textHost2, textDocument, textDocument2, textRange, textRange2,
    textSelection, textSelection2, textFont, textFont2, textPara, textPara2, textStoryRanges, textStoryRanges2,
    textStory, textMsgFilter, textRow, textStrings, textStrings2, textDisplays, count
};

// Loads the library: "libriched20.so" from the folder when one is named and it is there, else
// "libmsftedit.so" from the system's library path. Binds the exports, asks the version and fetches
// the identifiers. False when no library could be loaded (the entry points then take their missing
// path). A library loaded before is unloaded first.
bool loadTextServicesApi(const std::string& folder = {});
// Loads the library of that file (the same steps as above).
bool loadTextServicesLibrary(const std::string& path);
// Forgets every bound export, unloads the library and puts the identifiers back to their defaults.
void unloadTextServicesApi();
bool textServicesLoaded();
// Whether the loaded library offers the named export.
bool textServicesExports(const char* name);
// The version the loader asked for, and an identifier as the binding holds it.
const TdllVersionInfo& textServicesVersion();
const Tguid& textServicesIid(TtextIid which);
// The default of an identifier.
const Tguid& defaultTextServicesIid(TtextIid which);

// ---- the entry points
THresult tsDllGetVersion(TdllVersionInfo& record);
THresult tsCreateTextServices(TunknownLike* outer, TunknownLike* host, TunknownLike*& instance);
THresult tsShutdownTextServices(TunknownLike*& instance);
THresult tsMathBuildUp(TunknownLike* first, TunknownLike* second, uint32_t flags);
THresult tsMathTranslate(TunknownLike* first, uint32_t flags);
THresult tsConvertEquationFromStorage(TunknownLike* first, TunknownLike* second, TunknownLike* third);
// The 16 bytes of the named data export of the library (a handle of dlopen), else the default.
void tsGetExportedIid(void* library, const char* name, Tguid& iid, const Tguid& defaultIid);

}  // namespace platform
