#include "platform/textServices.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

struct TiidEntry {
    const char* exportName;
    const char* defaultText;
};

constexpr std::array<TiidEntry, static_cast<size_t>(TtextIid::count)> textIidEntries{{
    {"IID_ITextServices", "8D33F740-CF58-11CE-A89D-00AA006CADC5"},
    {"IID_ITextServices2", "8D33F741-CF58-11CE-A89D-00AA006CADC5"},
    {"IID_ITextHost", "13E670F4-1A5A-11CF-ABEB-00AA00B65EA1"},
    {"IID_ITextHost2", "13E670F5-1A5A-11CF-ABEB-00AA00B65EA1"},
    {"IID_ITextDocument", "8CC497C0-A1DF-11CE-8098-00AA0047BE5D"},
    {"IID_ITextDocument2", "C241F5E0-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextRange", "8CC497C2-A1DF-11CE-8098-00AA0047BE5D"},
    {"IID_ITextRange2", "C241F5E2-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextSelection", "8CC497C1-A1DF-11CE-8098-00AA0047BE5D"},
    {"IID_ITextSelection2", "C241F5E1-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextFont", "8CC497C3-A1DF-11CE-8098-00AA0047BE5D"},
    {"IID_ITextFont2", "C241F5E3-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextPara", "8CC497C4-A1DF-11CE-8098-00AA0047BE5D"},
    {"IID_ITextPara2", "C241F5E4-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextStoryRanges", "8CC497C5-A1DF-11CE-8098-00AA0047BE5D"},
    {"IID_ITextStoryRanges2", "C241F5E5-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextStory", "C241F5F3-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextMsgFilter", "A3787420-4267-11D1-883A-3C8B00C10000"},
    {"IID_ITextRow", "C241F5EF-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextStrings", "C241F5E7-7206-11D8-A2C7-00A0D1D6C6B3"},
    {"IID_ITextStrings2", "C241F5E7-7206-11D8-A2C7-00A0D1D6C6B4"},
    {"IID_ITextDisplays", "C241F5F2-7206-11D8-A2C7-00A0D1D6C6B3"},
}};

uint32_t hexValue(const char* text, int digits) {
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[i];
        v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return v;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in the stored layout.
Tguid guidOfText(const char* t) {
    Tguid g;
    g.data1 = hexValue(t, 8);
    g.data2 = static_cast<uint16_t>(hexValue(t + 9, 4));
    g.data3 = static_cast<uint16_t>(hexValue(t + 14, 4));
    g.data4[0] = static_cast<uint8_t>(hexValue(t + 19, 2));
    g.data4[1] = static_cast<uint8_t>(hexValue(t + 21, 2));
    for (int i = 0; i < 6; ++i) g.data4[2 + i] = static_cast<uint8_t>(hexValue(t + 24 + 2 * i, 2));
    return g;
}

using TdllGetVersion = THresult (*)(TdllVersionInfo*);
using TcreateTextServices = THresult (*)(TunknownLike*, TunknownLike*, TunknownLike**);
using TshutdownTextServices = THresult (*)(TunknownLike*);
using TmathBuildUp = THresult (*)(TunknownLike*, TunknownLike*, uint32_t);
using TmathTranslate = THresult (*)(TunknownLike*, uint32_t);
using TconvertEquation = THresult (*)(TunknownLike*, TunknownLike*, TunknownLike*);

// The binding: the library and its bound exports, nil while not bound.
struct TtextServicesBinding {
    void* library = nullptr;
    TdllGetVersion dllGetVersion = nullptr;
    TcreateTextServices createTextServices = nullptr;
    TshutdownTextServices shutdownTextServices = nullptr;
    TmathBuildUp mathBuildUp = nullptr;
    TmathTranslate mathTranslate = nullptr;
    TconvertEquation convertEquation = nullptr;
    TdllVersionInfo version;
    std::array<Tguid, static_cast<size_t>(TtextIid::count)> iids{};
};

const std::array<Tguid, static_cast<size_t>(TtextIid::count)>& defaultIids() {
    static const auto defaults = [] {
        std::array<Tguid, static_cast<size_t>(TtextIid::count)> a{};
        for (size_t i = 0; i < a.size(); ++i) a[i] = guidOfText(textIidEntries[i].defaultText);
        return a;
    }();
    return defaults;
}

TtextServicesBinding& binding() {
    static TtextServicesBinding b = [] {
        TtextServicesBinding fresh;
        fresh.iids = defaultIids();
        return fresh;
    }();
    return b;
}

template <class F>
F boundExport(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

// One reference held for the time of a call, let go on every path.
class TheldReference {
public:
    explicit TheldReference(TunknownLike* object) : object_(object) {
        if (object_) object_->addRef();
    }
    ~TheldReference() {
        if (object_) object_->release();
    }
    TheldReference(const TheldReference&) = delete;
    TheldReference& operator=(const TheldReference&) = delete;

private:
    TunknownLike* object_;
};

}  // namespace

bool loadTextServicesLibrary(const std::string& path) {
    unloadTextServicesApi();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    TtextServicesBinding& b = binding();
    b.library = library;
    b.dllGetVersion = boundExport<TdllGetVersion>(library, "DllGetVersion");
    if (b.dllGetVersion) tsDllGetVersion(b.version);
    b.createTextServices = boundExport<TcreateTextServices>(library, "CreateTextServices");
    b.shutdownTextServices = boundExport<TshutdownTextServices>(library, "ShutdownTextServices");
    b.mathBuildUp = boundExport<TmathBuildUp>(library, "MathBuildUp");
    b.mathTranslate = boundExport<TmathTranslate>(library, "MathTranslate");
    b.convertEquation = boundExport<TconvertEquation>(library, "ConvertEquationFromStorage");
    for (size_t i = 0; i < b.iids.size(); ++i)
        tsGetExportedIid(library, textIidEntries[i].exportName, b.iids[i], defaultIids()[i]);
    return true;
}

bool loadTextServicesApi(const std::string& folder) {
    if (!folder.empty()) {
        const std::filesystem::path inFolder = std::filesystem::path(folder) / "libriched20.so";
        std::error_code ec;
        if (std::filesystem::exists(inFolder, ec) && loadTextServicesLibrary(inFolder.string())) return true;
    }
    return loadTextServicesLibrary("libmsftedit.so");
}

void unloadTextServicesApi() {
    TtextServicesBinding& b = binding();
    void* library = b.library;
    b = TtextServicesBinding{};
    b.iids = defaultIids();
    if (library) dlclose(library);
}

bool textServicesLoaded() { return binding().library != nullptr; }
bool textServicesExports(const char* name) {
    return binding().library && name && dlsym(binding().library, name) != nullptr;
}
const TdllVersionInfo& textServicesVersion() { return binding().version; }
const Tguid& textServicesIid(TtextIid which) { return binding().iids[static_cast<size_t>(which)]; }
const Tguid& defaultTextServicesIid(TtextIid which) { return defaultIids()[static_cast<size_t>(which)]; }

THresult tsDllGetVersion(TdllVersionInfo& record) {
    THresult result = eFail;
    if (TdllGetVersion call = binding().dllGetVersion) {
        record = TdllVersionInfo{};
        record.size = sizeof(TdllVersionInfo);
        result = call(&record);
    }
    if (result != sOk) record = TdllVersionInfo{};
    return result;
}

THresult tsCreateTextServices(TunknownLike* outer, TunknownLike* host, TunknownLike*& instance) {
    instance = nullptr;
    if (TcreateTextServices call = binding().createTextServices) return call(outer, host, &instance);
    return eFail;
}

THresult tsShutdownTextServices(TunknownLike*& instance) {
    if (TshutdownTextServices call = binding().shutdownTextServices) {
        const THresult result = call(instance);
        // The library has taken the instance down: the reference is given up, not released.
        instance = nullptr;
        return result;
    }
    if (instance) instance->release();
    instance = nullptr;
    return sOk;
}

THresult tsMathBuildUp(TunknownLike* first, TunknownLike* second, uint32_t flags) {
    TheldReference holdFirst(first), holdSecond(second);
    if (TmathBuildUp call = binding().mathBuildUp) return call(first, second, flags);
    return eFail;
}

THresult tsMathTranslate(TunknownLike* first, uint32_t flags) {
    TheldReference holdFirst(first);
    if (TmathTranslate call = binding().mathTranslate) return call(first, flags);
    return eFail;
}

THresult tsConvertEquationFromStorage(TunknownLike* first, TunknownLike* second, TunknownLike* third) {
    TheldReference holdFirst(first), holdSecond(second), holdThird(third);
    if (TconvertEquation call = binding().convertEquation) return call(first, second, third);
    return eFail;
}

void tsGetExportedIid(void* library, const char* name, Tguid& iid, const Tguid& defaultIid) {
    const void* data = library && name ? dlsym(library, name) : nullptr;
    if (data)
        std::memcpy(&iid, data, sizeof(Tguid));
    else
        iid = defaultIid;
}

}  // namespace platform
