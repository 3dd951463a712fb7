// MathML and equation servers: a clean MathML element taken out of any text that contains one
// (clipboard data, HTML, formula objects), wrapped as a MathML document; formula pictures made
// from MathML through an external equation editor reached as an OLE server or through the
// built-in math of the rich-text services; MathML got back out of equation OLE objects; and the
// glyphs of the equation fonts that are stretchable brackets and operators.
//
// Equation editors are OLE servers found in the system's class registry. A system without one
// (every Linux system) has no equation ProgIDs, so the OLE route is off from the first use and
// only the built-in route is tried. The equations subsystem installs the built-in services and,
// where there is one, the OLE container.
#pragma once

#include "trevix/core/vxModelHooks.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trevix {

class TMemoryStream;
class TStream;
class TObject;

// ---- MathML text -----------------------------------------------------------------------------

// The content of the first element "math" in the buffer as UTF-8, its namespace prefix removed;
// nullptr when there is none or it is empty.
std::unique_ptr<TMemoryStream> extractMathElement(const void* buffer, int64_t size);
// The element math with the MathML namespace as default namespace around the content (UTF-16).
std::u16string mathDocument(const TMemoryStream& content);
// The same with a byte-order mark and the XML declaration in front.
std::u16string mathDocumentXml(const TMemoryStream& content);
// The MathML document of the first math element of a buffer or a text; empty for none.
std::u16string mathMLOf(const void* buffer, int64_t size);
bool mathMLText(const void* buffer, int64_t size, std::u16string& text);
bool mathMLTextOf(const std::u16string& input, std::u16string& text);

// The clipboard forms of a formula: the plain document, the XML form and the XML form's bytes.
struct TmathClipboardForms {
    std::u16string plain;
    std::u16string xml;
    std::unique_ptr<TMemoryStream> xmlStream;  // UTF-16LE bytes of xml
};
bool mathClipboardForms(const void* buffer, int64_t size, TmathClipboardForms& forms);

// The system object's conversions of MathML data (UTF-16 with a byte-order mark, or UTF-8) and of
// a MathML text into a formula of an info, through its equation servers; installed into its
// model services as it is made.
class Tvx;
void installMathMLFormulas(Tvx& system);

// ---- Equation classes and glyphs ----------------------------------------------------------------

bool isEquationClassName(const std::string& name);
bool isOtherThanEquation23(const std::string& name);
// An OLE 1 embedded-object stream of an equation class: its native data size.
bool isEquationOleStream(TStream& stream, int32_t& size);
// Whether a glyph of a picture's text is a stretchable bracket or operator of an equation font.
bool isStretchGlyph(uint32_t code, const std::string& fontName, int32_t mode);

// ---- Equation servers ----------------------------------------------------------------------------

// The OLE container as the equation services drive it: one OLE object at a time.
class TvxOleObject {
public:
    virtual ~TvxOleObject() = default;
    virtual bool loadFromStream(TStream& stream) = 0;
    virtual bool createFromProgId(const std::string& progId) = 0;
    virtual std::string classId() const = 0;
    virtual bool runForConversion() = 0;
    // The data object takes MathML in the clipboard format "MathML Presentation".
    virtual bool putMathML(const std::u16string& mathML) = 0;
    virtual std::string nativeData() = 0;
    // The object's picture into the result (pictureKind 1 or 2); false for none.
    virtual bool readPicture(TMTInfo& info) = 0;
    // The object's data in the clipboard format "MathML Presentation"; false when it has none.
    virtual bool getMathML(std::string& bytes) = 0;
    virtual bool hasMetafilePicture() = 0;
    virtual void close() = 0;
};

class TequationServers {
public:
    // ProgIDs in the order they are tried.
    static const std::vector<std::string>& candidateProgIds();

    // 0 at start; 1 and 2 count objects that gave a picture but no MathML; 3 the OLE route is
    // off; 4 the OLE route gave MathML.
    uint8_t oleMathState = 0;
    std::atomic<int32_t> oleMathBusy{0};
    std::vector<std::string> equationProgIds;
    std::unique_ptr<TvxOleObject> oleMathContainer;

    // ---- What the system provides; unset members mean the service is missing
    // The class registry: whether the ProgID names a class, and whether that class is marked
    // "NotInsertable".
    std::function<bool(const std::string& progId, bool& notInsertable)> lookUpProgId;
    std::function<std::unique_ptr<TvxOleObject>()> makeContainer;
    // The program's environment allows the OLE route.
    std::function<bool()> oleAllowed;
    // The built-in math of the rich-text services: a MathML document into a picture.
    std::function<bool(const std::u16string& mathML, TMTInfo& info)> builtInMath;
    // The equation services: an equation object's own data into MathML.
    std::function<bool(const TMemoryStream& data, std::string& mathML)> equationDataToMathML;

    // Built once at start from the candidates that are registered and insertable.
    void buildProgIds();
    bool isInsertableProgId(const std::string& name) const;
    bool firstEquationProgId(std::string& name) const;
    bool oleMathUsable() const;
    bool prepareOleMath(TStream* stream);

    // preferredEditor 1 tries the OLE route first, else the built-in route first.
    bool mathToPicture(const std::u16string& mathML, TMTInfo& info, int32_t flags, uint8_t preferredEditor);
    bool mathToPictureUtf8(const std::string& mathML, TMTInfo& info, int32_t flags, uint8_t preferredEditor);
    bool mathToPictureByOle(const std::u16string& mathML, TMTInfo& info);
    bool mathToPictureBuiltIn(const std::u16string& mathML, TMTInfo& info, int32_t flags);
    // MathML of an equation object stored as a stream: from the OLE server, else from its own
    // data. True with no result for no stream.
    bool mathMLFromEquation(TStream* object, std::unique_ptr<TMemoryStream>& mathML);

private:
    bool closeAfter(bool result);
};

}  // namespace trevix
