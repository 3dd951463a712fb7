// XML documents from any bytes, taken once as 8-bit XML and once as UTF-16 text: each either
// raises the parse error or loads into a tree that, saved and loaded again, walks the same.
// Nothing is read from outside: external entities are not asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "trevix/convert/xml/XMLDoc.h"

using namespace trevix;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

// Kinds, names, values and attributes, depth first. The XML declaration is left out: saving as
// 8-bit text rewrites its encoding on purpose.
void walk(const TIntfPtr<IXMLNode>& node, int depth, std::u16string& out) {
    const DOMNodeType kind = node->NodeType();
    if (depth == 1 && kind == PROCESSING_INSTRUCTION_NODE && node->NodeName() == u"xml") return;
    out += std::u16string(static_cast<size_t>(depth), u' ') + static_cast<char16_t>(u'0' + kind) + node->NodeName();
    if (kind == TEXT_NODE || kind == CDATA_SECTION_NODE || kind == COMMENT_NODE || kind == PROCESSING_INSTRUCTION_NODE)
        out += u"=" + node->NodeValue().toText();
    if (kind == ELEMENT_NODE) {
        out += u" {" + node->NamespaceURI() + u"}";
        const TIntfPtr<IXMLNodeList> attrs = node->AttributeNodes();
        for (int32_t i = 0; i < attrs->Count(); ++i)
            out += u" " + attrs->Get(i)->NodeName() + u"{" + attrs->Get(i)->NamespaceURI() + u"}=" +
                   attrs->Get(i)->NodeValue().toText();
    }
    out += u'\n';
    if (kind == ELEMENT_NODE || kind == DOCUMENT_NODE) {
        const TIntfPtr<IXMLNodeList> children = node->ChildNodes();
        for (int32_t i = 0; i < children->Count(); ++i) walk(children->Get(i), depth + 1, out);
    }
}

TIntfPtr<IXMLDocument> newDocument() {
    return TIntfPtr<IXMLDocument>(static_cast<IXMLDocument*>(new TXMLDocument(static_cast<TObject*>(nullptr))));
}

template <class Text>
void roundTrip(const Text& input) {
    TIntfPtr<IXMLDocument> doc = newDocument();
    try {
        doc->LoadFromXML(input);
    } catch (const EDOMParseError&) {
        return;
    }
    std::u16string first;
    walk(doc->DocumentNode(), 0, first);
    Text saved;
    doc->SaveToXML(saved);
    TIntfPtr<IXMLDocument> again = newDocument();
    again->LoadFromXML(saved);  // a saved document always loads
    std::u16string second;
    walk(again->DocumentNode(), 0, second);
    require(first == second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    roundTrip(std::string(reinterpret_cast<const char*>(data), size));
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    roundTrip(units);
    return 0;
}
