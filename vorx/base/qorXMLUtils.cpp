#include "vorx/base/qorXMLUtils.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include <cstring>
#include <exception>
#include <string>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorStreams.h"

namespace vorx {

namespace {

std::string_view text(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// The qualified name of an element or attribute.
template <class Node>
bool nameIs(const Node* node, std::string_view name) {
    const std::string_view local = text(node->name);
    if (!node->ns || !node->ns->prefix) return local == name;
    const std::string_view prefix = text(node->ns->prefix);
    return name.size() == prefix.size() + 1 + local.size() && name.substr(0, prefix.size()) == prefix &&
        name[prefix.size()] == ':' && name.substr(prefix.size() + 1) == local;
}

// Valid UTF-8 (libxml2 keeps its tree so) appended as UTF-16.
void appendUtf16(std::u16string& out, std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if (c < 0xE0) {
            cp = c & 0x1F;
            n = 2;
        } else if (c < 0xF0) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
}

}  // namespace

namespace {

using TXMLContext = std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)>;

constexpr int plainReadOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// libxml2 lifts its nesting bound only together with its bound on entity expansion
// (XML_PARSE_HUGE). A deep document is read so, with both bounds kept by the callbacks below:
// elements nest at most maxDepth levels, and the first entity declaration ends the read.
struct TDeepRead {
    int32_t maxDepth = 0;
    int32_t depth = 0;
    std::string refusal;
    startElementNsSAX2Func startElement = nullptr;
    endElementNsSAX2Func endElement = nullptr;
    entityDeclSAXFunc entityDecl = nullptr;
};

thread_local TDeepRead* deepRead = nullptr;

void refuseDeepRead(void* context, std::string message) {
    if (deepRead->refusal.empty()) deepRead->refusal = std::move(message);
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void deepStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                      int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                      const xmlChar** attributes) {
    if (++deepRead->depth > deepRead->maxDepth)
        return refuseDeepRead(context, format("Excessive depth in document: %d", {deepRead->maxDepth}));
    deepRead->startElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                           defaultedCount, attributes);
}

void deepEndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    --deepRead->depth;
    deepRead->endElement(context, localName, prefix, uri);
}

void deepEntityDecl(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    refuseDeepRead(context, format("Entity declared in a document nested deeper than %d", {xmlPlainMaxDepth}));
}

// A context for one read; deep reads get the guarding callbacks.
TXMLContext newContext(TDeepRead* deep) {
    TXMLContext context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context || !context->sax) throw std::bad_alloc();
    if (deep) {
        xmlSAXHandler& sax = *context->sax;
        deep->startElement = sax.startElementNs;
        deep->endElement = sax.endElementNs;
        deep->entityDecl = sax.entityDecl;
        sax.startElementNs = deepStartElement;
        sax.endElementNs = deepEndElement;
        sax.entityDecl = deepEntityDecl;
    }
    return context;
}

[[noreturn]] void throwReadError(const std::string& url, int line, std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw EXMLReadError(format("%s:%d: %s", {url, line, message}));
}

bool tooDeep(const xmlError* error) {
    return error && error->code == XML_ERR_INTERNAL_ERROR && error->message &&
        std::strstr(error->message, "Excessive depth");
}

}  // namespace

namespace {

// One read of a document through parse(context, options); a document nested too deep for the plain
// read is read again from its start (see TDeepRead).
template <class Parse>
TXMLDocument readDocumentWith(const std::string& url, int32_t maxDepth, Parse parse) {
    TXMLContext context = newContext(nullptr);
    TXMLDocument doc(parse(context.get(), plainReadOptions));
    const xmlError* error = xmlCtxtGetLastError(context.get());
    if (maxDepth > xmlPlainMaxDepth && tooDeep(error)) {
        TDeepRead deep;
        deep.maxDepth = maxDepth;
        context = newContext(&deep);
        deepRead = &deep;
        struct TEnd {
            ~TEnd() { deepRead = nullptr; }
        } end;
        doc.reset(parse(context.get(), plainReadOptions | XML_PARSE_HUGE));
        if (!deep.refusal.empty()) {
            doc.reset();
            throwReadError(url, xmlSAX2GetLineNumber(context.get()), deep.refusal);
        }
        error = xmlCtxtGetLastError(context.get());
    }
    if (!doc || (error && error->level >= XML_ERR_ERROR))
        throwReadError(url, error ? error->line : 0, error && error->message ? error->message : "unreadable document");
    return doc;
}

}  // namespace

TXMLDocument readXMLDocument(std::string_view source, const std::string& url, int32_t maxDepth) {
    const char* name = url.empty() ? nullptr : url.c_str();
    const int size = static_cast<int>(source.size());
    return readDocumentWith(url, maxDepth, [&](xmlParserCtxt* context, int options) {
        return xmlCtxtReadMemory(context, source.data(), size, name, nullptr, options);
    });
}

int TXMLStreamInput::read(void* context, char* buffer, int length) {
    auto* input = static_cast<TXMLStreamInput*>(context);
    try {
        return int(input->stream->read(buffer, length));
    } catch (...) {
        input->failure = std::current_exception();
        return -1;
    }
}

TXMLDocument readXMLDocument(TStream& stream, const std::string& url, int32_t maxDepth) {
    const char* name = url.empty() ? nullptr : url.c_str();
    const int64_t start = stream.position();
    TXMLStreamInput input{&stream, nullptr};
    auto parse = [&](xmlParserCtxt* context, int options) {
        stream.setPosition(start);
        xmlDoc* doc = xmlCtxtReadIO(context, &TXMLStreamInput::read, nullptr, &input, name, nullptr, options);
        if (input.failure) {
            xmlFreeDoc(doc);
            std::rethrow_exception(input.failure);
        }
        return doc;
    };
    return readDocumentWith(url, maxDepth, parse);
}

TDOMElement* documentElement(const xmlDoc* doc) { return xmlDocGetRootElement(doc); }

std::string tagName(const TDOMElement* element) {
    if (element->ns && element->ns->prefix)
        return std::string(text(element->ns->prefix)) + ":" + std::string(text(element->name));
    return std::string(text(element->name));
}

bool attributeString(const TDOMElement* element, std::string_view name, std::string& value) {
    const xmlAttr* attribute = element->properties;
    while (attribute && !nameIs(attribute, name)) attribute = attribute->next;
    if (!attribute) return false;
    check(attribute->type == XML_ATTRIBUTE_NODE, "AttrNodeType wrong");
    std::string result;
    for (const xmlNode* part = attribute->children; part; part = part->next) {
        if (part->type == XML_TEXT_NODE) {
            result += text(part->content);
        } else if (part->type == XML_ENTITY_REF_NODE) {
            xmlChar* s = xmlNodeGetContent(part);
            result += text(s);
            xmlFree(s);
        }
    }
    value = std::move(result);
    return true;
}

namespace {

// The attribute's text read by convert into value; false, with value kept, without the attribute.
template <class T, class Convert>
bool attributeAs(const TDOMElement* element, std::string_view name, T& value, Convert&& convert) {
    std::string s;
    if (!attributeString(element, name, s)) return false;
    value = convert(s);
    return true;
}

}  // namespace

bool attributeInteger(const TDOMElement* element, std::string_view name, int32_t& value) {
    return attributeAs(element, name, value, [](const std::string& s) { return strToInt(s); });
}

bool attributeSingle(const TDOMElement* element, std::string_view name, float& value) {
    return attributeAs(element, name, value, [](const std::string& s) { return static_cast<float>(strToFloat(s)); });
}

bool attributeFloat(const TDOMElement* element, std::string_view name, long double& value) {
    return attributeAs(element, name, value, [](const std::string& s) { return strToFloat(s); });
}

bool attributeVector3(const TDOMElement* element, std::string_view name, TVector3Single& value) {
    return attributeAs(element, name, value, [](const std::string& s) { return vector3FromStr(s); });
}

std::string attributeStringDefault(const TDOMElement* element, std::string_view name, std::string_view defaultValue) {
    std::string s;
    if (!attributeString(element, name, s)) return std::string(defaultValue);
    return s;
}

TDOMElement* childElement(const TDOMElement* element, std::string_view childName, bool required) {
    TDOMElement* found = nullptr;
    for (xmlNode* child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !nameIs(child, childName)) continue;
        if (found) {
            if (required) throw EDOMChildElementError(format("Child %s duplicates", {childName}));
            return nullptr;  // a duplicated optional child counts as none
        }
        found = child;
    }
    if (!found && required) throw EDOMChildElementError(format("Child %s missing", {childName}));
    return found;
}

std::u16string elementTextData(const TDOMElement* element) {
    std::u16string result;
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE)
            appendUtf16(result, text(child->content));
        else if (child->type == XML_ELEMENT_NODE)
            throw Exception(format("%s disallows child (%s)", {tagName(element), tagName(child)}));
    }
    return result;
}

bool TXMLElementIterator::baseStep() {
    while (next_ && next_->type != XML_ELEMENT_NODE) next_ = next_->next;
    if (!next_) return false;
    current_ = next_;
    next_ = next_->next;
    return true;
}

bool TXMLElementIterator::getNext() { return baseStep(); }

bool TXMLElementFilteringIterator::getNext() {
    while (baseStep())
        if (nameIs(current(), tagName_)) return true;
    return false;
}

bool TXMLCDataIterator::getNext() {
    while (next_ && next_->type != XML_CDATA_SECTION_NODE) next_ = next_->next;
    if (!next_) return false;
    current_ = std::string(text(next_->content));
    next_ = next_->next;
    return true;
}

std::unique_ptr<TXMLElementIterator> childrenIterator(const TDOMElement* element) {
    return std::make_unique<TXMLElementIterator>(element);
}

std::unique_ptr<TXMLElementFilteringIterator> childrenIteratorNamed(const TDOMElement* element,
                                                                    std::string_view tagName) {
    return std::make_unique<TXMLElementFilteringIterator>(element, tagName);
}

}  // namespace vorx
