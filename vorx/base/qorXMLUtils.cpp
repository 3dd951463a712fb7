#include "vorx/base/qorXMLUtils.h"

#include <libxml/parser.h>

#include <cstring>

#include "vorx/base/qorFormat.h"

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

TXMLDocument readXMLDocument(std::string_view source, const std::string& url) {
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context) throw std::bad_alloc();
    TXMLDocument doc(xmlCtxtReadMemory(context.get(), source.data(), static_cast<int>(source.size()),
                                       url.empty() ? nullptr : url.c_str(), nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const xmlError* error = xmlCtxtGetLastError(context.get());
    if (!doc || (error && error->level >= XML_ERR_ERROR)) {
        std::string message = error && error->message ? error->message : "unreadable document";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw EXMLReadError(format("%s:%d: %s", {url, error ? error->line : 0, message}));
    }
    return doc;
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

bool attributeInteger(const TDOMElement* element, std::string_view name, int32_t& value) {
    std::string s;
    if (!attributeString(element, name, s)) return false;
    value = strToInt(s);
    return true;
}

bool attributeSingle(const TDOMElement* element, std::string_view name, float& value) {
    std::string s;
    if (!attributeString(element, name, s)) return false;
    value = static_cast<float>(strToFloat(s));
    return true;
}

bool attributeFloat(const TDOMElement* element, std::string_view name, long double& value) {
    std::string s;
    if (!attributeString(element, name, s)) return false;
    value = strToFloat(s);
    return true;
}

bool attributeVector3(const TDOMElement* element, std::string_view name, TVector3Single& value) {
    std::string s;
    if (!attributeString(element, name, s)) return false;
    value = vector3FromStr(s);
    return true;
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
