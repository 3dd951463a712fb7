// The math painter: a windowless text-services document that takes an equation as text in one of
// the rich-edit math formats, converts it and draws it into an enhanced metafile with the part of
// its height below the baseline. Every equation picture of the program is made here. Without the
// library (or without its document interface) every operation answers false and nothing raises.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/textObjectModel.h"
#include "trevix/mathlib/vxTextServ.h"

namespace trevix {

class TMetafile;
class TStream;
struct TimportedColors;

// The painter's host: a window-less editor with a fixed default format (Cambria Math, 12 pt).
class TvxRtfTextHost : public TTextHostImpl {
public:
    TvxRtfTextHost(const TwinRect& client, uint8_t transparent, uint8_t wordWrap);

    Thandle TxGetDC() override;
    int32_t TxReleaseDC(Thandle dc) override;
    THresult TxActivate(int32_t* oldState) override;
    THresult TxDeactivate(int32_t newState) override;
    THresult TxGetClientRect(TwinRect* rect) override;
    THresult TxGetCharFormat(const TcharFormatW** format) override;
    THresult TxGetParaFormat(const TparaFormat2** format) override;
    uint32_t TxGetSysColor(int32_t index) override;
    THresult TxGetBackStyle(int32_t* style) override;
    THresult OnTxCharFormatChange(const TcharFormatW* format) override;
    THresult OnTxParaFormatChange(const TparaFormat2* format) override;
    THresult TxGetPropertyBits(uint32_t mask, uint32_t* bits) override;
    THresult TxNotify(uint32_t notification, void* data) override;

    std::unique_ptr<TcharFormatW> charFormat;
    std::unique_ptr<TparaFormat2> paraFormat;
    uint32_t textColor = 0;
    uint32_t windowColor = 0xFFFFFF;
    uint8_t transparent = 0;
    uint8_t wordWrap = 1;
    TwinRect client;
};

// The result of a rendering.
struct TmathPicture {
    std::unique_ptr<TMetafile> picture;
    double baselineFraction = 0.2;  // the part of the height below the baseline
};

class TvxRtfPainter {
public:
    TvxRtfPainter();
    ~TvxRtfPainter();
    TvxRtfPainter(const TvxRtfPainter&) = delete;
    TvxRtfPainter& operator=(const TvxRtfPainter&) = delete;

    bool hasDocument() const { return doc_ != nullptr; }
    void newDocument();
    // 0 no document, 1 not taken, 2 taken, 3 taken and (with check) a math zone.
    int32_t setText2(const std::u16string& text, int32_t flags, bool check);
    bool setText2Ok(const std::u16string& text, int32_t flags, bool check);
    bool getText2(int32_t flags, std::u16string& text);
    bool buildUp(bool check);
    bool isMathZone(platform::ITextRange2* range);
    void applyDisplayProperties();
    // Sets the bits in a document property when they are not all set already.
    void includeDocumentProperty(int32_t type, int32_t bits);
    bool isMathEnabled();
    bool enableMath();
    uint8_t setWordWrap(uint8_t wrap);
    void applyLayout(uint8_t layout);
    void applyNestedFractions(uint8_t small);
    // layout: the low byte the compact layout, the high byte small nested fractions.
    bool renderToMetafile(uint16_t layout, TmathPicture& result);
    // The stream holds the compound file of an equation object.
    bool loadOleEquation(TStream& stream);

    // The colour commands of the linear text last read; none for other formats.
    std::unique_ptr<TimportedColors> importedColors;

private:
    // The story range (0,0) expanded to the whole story; null when a call fails.
    platform::ITextRange2* storyRange();

    TvxRtfTextHost* host_ = nullptr;  // owned through hostAdapter_
    platform::ITextHost2* hostAdapter_ = nullptr;
    platform::TunknownLike* services_ = nullptr;
    platform::ITextServices2* services2_ = nullptr;
    platform::ITextDocument2* doc_ = nullptr;
};

// ---- the library, process-wide

// Drops the shared painter, then loads the library from the folder (empty: the system's).
bool loadMathLibrary(const std::string& folder);
std::string mathLibraryVersion();
// "Folder not found.", "Converter not found.", "Converter failed." or empty.
std::string mathLibraryMessage();
// 0 not tried, 1 a host was made, 2 math possible.
uint8_t mathLibraryState();
// Whether equations can be converted; optimistic: true before anything was tried.
bool mathAvailable(bool optimistic);
// The shared painter on the GUI thread, a new one elsewhere (then the caller frees it).
TvxRtfPainter* sharedPainter();
bool isSharedPainter(const TvxRtfPainter* painter);
void freeSharedPainter();

}  // namespace trevix
