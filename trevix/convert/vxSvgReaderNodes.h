// Small helpers of the SVG reader over the XML layer's platform nodes: names, texts, children and
// attributes of a node as the DOM shows them.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "trevix/convert/vxSvgReader.h"
#include "trevix/convert/xml/msxmlTree.h"
#include "trevix/convert/xml/xmldom.h"

namespace trevix::svgin {

inline xmlNodePtr firstChild(xmlNodePtr n) { return msxml::firstDomChild(n); }
inline xmlNodePtr nextSibling(xmlNodePtr n) { return msxml::nextDomSibling(n); }
inline xmlNodePtr domParent(xmlNodePtr n) { return n ? msxml::domParent(n) : nullptr; }

inline std::u16string u16(const xmlChar* s) { return msxml::domText(s); }
inline std::u16string u16(std::string_view s) { return utf8ToDom(s.data(), s.size()); }
inline std::string u8(std::u16string_view s) { return domToUtf8(std::u16string(s)); }

// The DOM name: the qualified name of elements and processing instructions, "#text",
// "#cdata-section", "#comment" and "#document" for the others.
std::string nodeName(xmlNodePtr n);
bool isElement(xmlNodePtr n);
bool isTextNode(xmlNodePtr n);
// An element whose only child is a text node.
bool isTextOnly(xmlNodePtr n);
// The concatenated texts below a node.
std::u16string textContent(xmlNodePtr n);
// The first child element (or other node) of that name.
xmlNodePtr firstChildNamed(xmlNodePtr n, std::string_view name);
// The qualified name of an attribute and its value.
std::string attrName(xmlAttrPtr a);
std::u16string attrValue(xmlAttrPtr a);
// An attribute's value by its qualified name; false when absent.
bool attribute(xmlNodePtr n, std::string_view name, std::u16string& value);

// Trimming of characters below 33 and splitting at blanks and commas.
std::u16string_view trim(std::u16string_view s);
std::vector<std::u16string_view> splitBlanksCommas(std::u16string_view s);
bool startsWith(std::u16string_view s, std::u16string_view prefix);
bool equalsAscii(std::u16string_view s, std::string_view ascii);
bool equalsAsciiNoCase(std::u16string_view s, std::string_view ascii);

// Enters an element for a handler and leaves it on every way out.
struct TnodeScope {
    TvxSvgReader& reader;
    TsvgNode previous = nullptr;
    TnodeAttrs* attrs = nullptr;
    TnodeScope(TvxSvgReader& r, TsvgNode element) : reader(r) { attrs = &reader.enterNode(element, previous); }
    ~TnodeScope() { reader.leaveNode(previous); }
};

struct TuseScope {
    TvxSvgReader& reader;
    TuseScope(TvxSvgReader& r, TsvgNode user, TsvgNode referenced) : reader(r) { reader.enterUse(user, referenced); }
    ~TuseScope() { reader.leaveUse(); }
};

// Restores the reader's viewport state on every way out.
struct TviewScope {
    TvxSvgReader& reader;
    TvxSvgReader::TviewState saved;
    explicit TviewScope(TvxSvgReader& r) : reader(r), saved(r.viewState()) {}
    ~TviewScope() { reader.setViewState(saved); }
};

}  // namespace trevix::svgin
