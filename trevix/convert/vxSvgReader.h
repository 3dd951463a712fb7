// TvxSvgReader: SVG files read as reader items. The reader loads the file through the XML layer,
// walks the element tree with an attribute set per element (presentation attributes, the CSS
// rules that select it, its style attribute), turns lengths into doc units and appends shapes,
// paths, pictures, groups and text as reader items; only when the whole walk succeeded are the
// items handed, in order, to the item receiver.
//
// The system object keeps one instance, which also loads SVG pictures and images for picture
// objects and pasting and answers their natural sizes.
//
// The code is split by unit: vxSvgReader.cpp (document, attributes, CSS, lengths, references),
// vxSvgReaderShapes.cpp (shapes, paths, transforms, groups, pictures) and vxSvgReaderPaint.cpp
// (paint, gradients, fonts, text).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trevix/convert/vxEmfTools.h"
#include "trevix/core/vxReaderItems.h"
#include "trevix/foundation/vxTypes.h"

struct _xmlNode;

namespace trevix {

class TStream;
class TLcsOps;
class TPs;
class TfaceStyle;
class TpenStyle;
class TvxFont;
class TvxSvgGraphic;
class TvxSvgImg;
class TbaseGradient;
class TfillStyle;
class IXMLDocument;
template <class I>
class TIntfPtr;

using TsvgNode = _xmlNode*;

struct TsvgReadResult {
    bool ok = false;
    std::string message;
};

// The attribute set of one element: property name to value text, in the order first set.
class TnodeAttrs {
public:
    TsvgNode node = nullptr;
    std::vector<std::pair<std::string, std::u16string>> pairs;

    // unquote drops one pair of enclosing quotes ('...' or "...") first.
    void set(std::string_view name, std::u16string_view value, bool unquote);
    const std::u16string* get(std::string_view name) const;
    void copyFrom(const TnodeAttrs& other);
    // "name: value; ..." declarations; one without ':' is ignored.
    void addStyleText(std::u16string_view text);
};

struct TcssClass {
    std::string name;
    TnodeAttrs attrs;
};

// The rules of one style source (a style element or a style-sheet instruction).
struct TcssClassGroup {
    TsvgNode source = nullptr;
    std::vector<TcssClass> rules;
    const TcssClass* findRule(std::string_view name) const;
    void addRule(std::string name, std::u16string_view body);
};

struct TusedNodeInfo {
    TsvgNode node = nullptr;  // the referenced element
    TsvgNode user = nullptr;  // the element that references it
};

struct TnodeSearchParam {
    uint8_t kind = 0;  // 0 any element, 1 gradients and patterns only
    std::u16string id;
};

// A property value and the element that carried it.
struct TihAttr {
    std::u16string value;
    TsvgNode owner = nullptr;
};

// Roles of lengths.
enum class TlengthRole : uint8_t { fontSize, xCoord, yCoord, horizontal, vertical, other };

struct TsvgLength {
    double value = 0;  // world units
    bool relative = false;
    double factor = 1;
    double number = 0;
    double unitScale = 1;
};

// The preserveAspectRatio record.
struct TsvgAspect {
    uint8_t alignOn = 1;
    uint8_t align = 12;
    uint8_t slice = 0;
};

// The state of one text element while its runs are emitted.
struct TsvgTextState;

class TvxSvgReader : public TvectorFileReader {
public:
    TvxSvgReader();
    ~TvxSvgReader() override;

    // Reads the file and hands its items to itemReceiver; scale is set by the caller first.
    void importFile(const std::string& fileName, TsvgReadResult& result);
    // The same for a document given as its bytes (pasted or generated SVG).
    void importBytes(const std::string& bytes, TsvgReadResult& result);

    // ---- pictures and images for the system object
    bool loadGraphicFile(const std::string& fileName, std::unique_ptr<TvxSvgGraphic>& graphic);
    bool loadGraphicStream(TStream& stream, std::unique_ptr<TvxSvgGraphic>& graphic);
    bool loadGraphicClipboard(std::unique_ptr<TvxSvgGraphic>& graphic);
    bool loadSvgImage(const std::string& fileName, std::unique_ptr<TvxSvgImg>& image);
    static void imageSizeMm(const TvxSvgImg& image, double& width, double& height);
    static void imagePixelSize(const TvxSvgImg& image, int32_t& width, int32_t& height);

    // Bounds of one import: references followed and items made. A drawing that reaches them
    // (a chain of uses that each use the level below several times) fails the import.
    static constexpr int64_t maxFollowedRefs = 200000;
    static constexpr int64_t maxItems = 400000;
    static constexpr size_t maxRefDepth = 400;
    // Elements nested in the walk, counting those reached through references.
    static constexpr int32_t maxNesting = 1000;

    double scale = 1.0;
    std::string fileFolder;
    // Called with each SVG image that loadSvgImage made, before it is answered.
    std::function<void(TvxSvgImg&)> svgImageReceiver;

    // ---- used by the handlers of the three units
    [[noreturn]] void fail(const std::string& detail) const;
    void readChildren(TsvgNode element);
    void readElement(TsvgNode node);
    TnodeAttrs& enterNode(TsvgNode element, TsvgNode& previous);
    void leaveNode(TsvgNode previous) { currentNode = previous; }
    TnodeAttrs& attrsOf(TsvgNode node);
    TsvgNode parentOf(TsvgNode node) const;
    TsvgNode findById(TsvgNode start, const TnodeSearchParam& param) const;
    bool lookupProperty(TsvgNode element, std::string_view name, bool inherited, TihAttr& attr);
    void parseLength(std::u16string_view text, TlengthRole role, TsvgLength& length);
    void enterUse(TsvgNode user, TsvgNode referenced);
    void leaveUse();
    std::string resolveXmlBase(TsvgNode node, const std::u16string& href);
    void appendItem(std::unique_ptr<TreaderSL> item);
    // About how many items a subtree makes, each use counted with what it reaches (at most
    // maxItems + 1): a fan-out of uses is refused before it is walked. Counted once per node, so
    // the count takes work in proportion to the document.
    int64_t itemsReached(TsvgNode node, std::unordered_map<TsvgNode, int64_t>& counted, int32_t depth) const;
    // Appends the item when valid; frees it otherwise.
    void appendIfValid(std::unique_ptr<TreaderSL> item);

    // Getters on an element's own attribute set; each answers whether the attribute is there.
    bool getX(const TnodeAttrs& a, std::string_view name, double& v);
    bool getY(const TnodeAttrs& a, std::string_view name, double& v);
    bool getYBox(const TnodeAttrs& a, std::string_view name, double& v);
    bool getLength(const TnodeAttrs& a, std::string_view name, TlengthRole role, double& v);
    bool getList(const TnodeAttrs& a, std::string_view name, bool mirrored, std::vector<double>& values);

    // ---- shapes, paths, transforms and groups
    void readShape(TsvgNode element, const std::string& name);
    void readImage(TsvgNode element);
    void readGroup(TsvgNode element);
    void readAnchor(TsvgNode element);
    void readUse(TsvgNode element);
    void readSvg(TsvgNode element, bool symbol);
    bool parseTransform(std::u16string_view text, TLcsOps& ops);
    // Reads the element's "transform" into ops; a present attribute that does not parse fails.
    void readTransform(const TnodeAttrs& a, TLcsOps& ops);
    bool parsePathData(const TnodeAttrs& a, std::vector<std::unique_ptr<TgeCurveSL>>& fragments);
    bool readPoints(const TnodeAttrs& a, TPs& points);
    bool readViewBox(const TnodeAttrs& a, TcoRect& rect);
    static bool readAspect(const TnodeAttrs& a, TsvgAspect& aspect);

    // ---- paint, fonts and text
    void readPaint(TsvgNode element, TfaceStyle& face);
    void readDashArray(std::u16string_view text, TpenStyle& pen);
    void readText(TsvgNode element);
    void readFont(TsvgNode element, TvxFont& font);
    double fontSizeOf(TsvgNode element);
    static std::string pickFontFamily(std::u16string_view list, const std::string& current);

    // Viewport state.
    struct TviewState {
        TcoRect viewport;
        double userScale = 1;
        double originY = 0;
    };
    TviewState viewState() const { return {viewport, userScale, originY}; }
    void setViewState(const TviewState& s) {
        viewport = s.viewport;
        userScale = s.userScale;
        originY = s.originY;
    }
    void setUnitViewState();

    std::vector<std::unique_ptr<TcssClassGroup>> cssGroups;
    std::unordered_map<TsvgNode, std::unique_ptr<TnodeAttrs>> nodeAttrs;
    std::vector<TusedNodeInfo> usedNodes;
    std::vector<std::unique_ptr<TreaderSL>> items;
    int32_t groupCounter = -1;
    TsvgNode currentNode = nullptr;
    TcoRect viewport;
    double userScale = 1;
    double originY = 0;
    uint8_t plainParents = 0;
    int64_t followedRefs = 0;
    int32_t nesting = 0;

private:
    // Caches of one walk, for speed: the elements of each id in document order, and the style
    // sources of each level in the order the CSS lookup scans them.
    std::unordered_map<std::u16string, std::vector<TsvgNode>> idIndex;
    bool idIndexBuilt = false;
    TsvgNode documentNode = nullptr;
    std::unordered_map<TsvgNode, std::vector<TsvgNode>> cssSources;
    const std::vector<TsvgNode>& styleSourcesOf(TsvgNode level);

    void runImport(const std::function<TIntfPtr<IXMLDocument>()>& load, TsvgReadResult& result);
    void reset();
    void walkDocument(TsvgNode document);
    TnodeAttrs& buildAttrs(TsvgNode element);
    void applyCssRule(TnodeAttrs& attrs, std::string_view selector, TsvgNode element);
    const TcssClassGroup* groupOfSource(TsvgNode source);
    const TcssClassGroup* parseCss(TsvgNode source, std::u16string_view text);
    const TcssClassGroup* readStyleElement(TsvgNode element);
    const TcssClassGroup* readStyleSheetPi(TsvgNode pi);
    // The shared part of both gradient kinds; false when the reference is no gradient.
    void readGradientCommon(TsvgNode element, const TnodeAttrs& a, TbaseGradient& gradient);
    void readStop(TsvgNode stop, TbaseGradient& gradient);
    void readLinearGradient(TsvgNode element, TbaseGradient& gradient);
    void readRadialGradient(TsvgNode element, TbaseGradient& gradient);
    // Fill or stroke from a paint server; false when the server was not a usable gradient.
    bool readGradientPaint(TsvgNode element, TsvgNode server, TfillStyle& fill, bool stroke);
    Tcolor32 colorProperty(TsvgNode element, std::u16string_view value);

    void emitRun(TsvgTextState& st, std::unique_ptr<TLineSegSL> run, bool withTransform, bool advance);
    void endLine(TsvgTextState& st);
    void endParagraph(TsvgTextState& st);
    std::unique_ptr<TLineSegSL> plainRun(TsvgNode node);
    std::unique_ptr<TLineSegSL> spanRun(TsvgNode node);
    std::unique_ptr<TLineSegSL> trefRun(TsvgNode node);
    void readTextPath(TsvgTextState& st, TsvgNode element);
};

// The first failure text of an import: "Import file invalid or unsupported." with an optional
// ": " and detail (details of 200 characters or more are dropped).
std::string svgImportFailureText(const std::string& detail);

}  // namespace trevix
