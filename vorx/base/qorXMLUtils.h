// Reading XML DOM trees: typed attribute readers, one named child element with presence checks,
// the text content of an element, and iterators over child elements and CDATA sections.
//
// The DOM is libxml2's. Names (tag and attribute names) compare exactly, case included, by their
// qualified form ("prefix:local" when the name has a namespace prefix). Texts come back as UTF-8,
// but the text content of an element, which is UTF-16. Comments and processing instructions are
// passed over by every helper, and nothing here changes the tree.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

class TStream;

using TDOMElement = xmlNode;

// A required child element that is missing or given twice.
class EDOMChildElementError : public Exception {
public:
    using Exception::Exception;
};

// A document that could not be parsed: the parser's message with its line.
class EXMLReadError : public Exception {
public:
    using Exception::Exception;
};

// A parsed document, freed with its tree.
struct TXMLDocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using TXMLDocument = std::unique_ptr<xmlDoc, TXMLDocumentDeleter>;

// libxml2's own bound on the nesting of elements.
inline constexpr int32_t xmlPlainMaxDepth = 256;

// Parses a document held in memory; url names it in messages and resolves nothing. No network
// access, no external entities or DTDs are loaded. Malformed text raises EXMLReadError.
// Elements nest up to maxDepth levels (at least xmlPlainMaxDepth); a document nested deeper than
// xmlPlainMaxDepth may not declare entities, so that nothing in it expands beyond its own text.
TXMLDocument readXMLDocument(std::string_view text, const std::string& url = {},
                             int32_t maxDepth = xmlPlainMaxDepth);
// A stream as libxml2's input (an xmlInputReadCallback with this as its context): blocks are read
// as the parser asks for them. A failing read stops the parse; its exception is kept in failure,
// to be raised again once the parser has returned.
struct TXMLStreamInput {
    TStream* stream;
    std::exception_ptr failure;
    static int read(void* context, char* buffer, int length);
};

// The same from a seekable stream, read from its position in blocks as the parser goes: the text
// is never held whole.
TXMLDocument readXMLDocument(TStream& stream, const std::string& url = {}, int32_t maxDepth = xmlPlainMaxDepth);
// The root element (nullptr for none).
TDOMElement* documentElement(const xmlDoc* doc);
// The qualified tag name of an element.
std::string tagName(const TDOMElement* element);

// The attribute's value; false (value untouched) when the element has no such attribute.
bool attributeString(const TDOMElement* element, std::string_view name, std::string& value);
// As attributeString, converting a present value; malformed text raises EConvertError.
bool attributeInteger(const TDOMElement* element, std::string_view name, int32_t& value);
bool attributeSingle(const TDOMElement* element, std::string_view name, float& value);
bool attributeFloat(const TDOMElement* element, std::string_view name, long double& value);
// Three numbers separated by white space.
bool attributeVector3(const TDOMElement* element, std::string_view name, TVector3Single& value);
std::string attributeStringDefault(const TDOMElement* element, std::string_view name, std::string_view defaultValue);

// The one direct child element of that name. A missing or duplicated child raises
// EDOMChildElementError ("Child <name> missing", "Child <name> duplicates") when required, and
// gives nullptr when not.
TDOMElement* childElement(const TDOMElement* element, std::string_view childName, bool required);
// The element's direct text children joined; CDATA sections are passed over and a child element
// raises "<tag> disallows child (<child tag>)".
std::u16string elementTextData(const TDOMElement* element);

// Walks the direct child elements: while getNext() answers true, current() is the next one.
class TXMLElementIterator : public TObject {
public:
    explicit TXMLElementIterator(const TDOMElement* parent) : next_(parent->children) {}
    virtual bool getNext();
    TDOMElement* current() const { return current_; }

protected:
    bool baseStep();

private:
    xmlNode* next_;
    TDOMElement* current_ = nullptr;
};

// The same over the child elements with one tag name.
class TXMLElementFilteringIterator : public TXMLElementIterator {
public:
    TXMLElementFilteringIterator(const TDOMElement* parent, std::string_view tagName)
        : TXMLElementIterator(parent), tagName_(tagName) {}
    bool getNext() override;

private:
    std::string tagName_;
};

// Walks the direct CDATA-section children: current() is the data of the one found last.
class TXMLCDataIterator : public TObject {
public:
    explicit TXMLCDataIterator(const TDOMElement* parent) : next_(parent->children) {}
    bool getNext();
    const std::string& current() const { return current_; }

private:
    xmlNode* next_;
    std::string current_;
};

std::unique_ptr<TXMLElementIterator> childrenIterator(const TDOMElement* element);
std::unique_ptr<TXMLElementFilteringIterator> childrenIteratorNamed(const TDOMElement* element,
                                                                    std::string_view tagName);

}  // namespace vorx
