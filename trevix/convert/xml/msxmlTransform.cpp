// XPath selection and XSLT transformation for the DOM binding.
//
// Style sheets run on copies: the source document is never handed to the transformer, which
// may strip its blanks, and the style sheet document is copied because the transformer takes
// it over. Transformations read local files (the document() function) but never the network,
// write no files and run no script: the engine has no script extension, and its security
// settings refuse file writes, directory creation and network access.
#include <cstdarg>
#include <cstdio>
#include <memory>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "trevix/convert/xml/msxmlTree.h"

namespace trevix::msxml {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

[[noreturn]] void raiseEngineError(const TlibxmlGuard& guard, const char* fallback) {
    throw DOMException(guard.firstError().empty() ? std::string(fallback) : guard.firstError());
}

// The transformer reports through its own error channel, in pieces: they are gathered here
// instead of being printed.
thread_local std::string* tlsXsltText = nullptr;

void onXsltError(void*, const char* format, ...) {
    if (!tlsXsltText) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (tlsXsltText->size() < 4096) *tlsXsltText += text;
}

class TxsltErrors {
public:
    TxsltErrors() : oldHandler_(xsltGenericError), oldContext_(xsltGenericErrorContext), outer_(tlsXsltText) {
        xsltSetGenericErrorFunc(nullptr, onXsltError);
        tlsXsltText = &text_;
    }
    ~TxsltErrors() {
        tlsXsltText = outer_;
        xsltSetGenericErrorFunc(oldContext_, oldHandler_);
    }
    TxsltErrors(const TxsltErrors&) = delete;
    TxsltErrors& operator=(const TxsltErrors&) = delete;
    // The gathered report on one line.
    std::string text() const {
        std::string r;
        for (char c : text_) r += c == '\n' ? ' ' : c;
        while (!r.empty() && r.back() == ' ') r.pop_back();
        return r;
    }

private:
    std::string text_;
    xmlGenericErrorFunc oldHandler_;
    void* oldContext_;
    std::string* outer_;
};

// The engine's own report of the first error is the most telling; the transformer's says where.
[[noreturn]] void raiseXsltError(const TxsltErrors& errors, const TlibxmlGuard& guard, const char* fallback) {
    if (!guard.firstError().empty()) throw DOMException("XSLT: " + guard.firstError());
    if (!errors.text().empty()) throw DOMException("XSLT: " + errors.text());
    throw DOMException(fallback);
}

// The element whose declarations are in scope at a node.
xmlNodePtr scopeElement(xmlNodePtr n) {
    while (n && n->type != XML_ELEMENT_NODE) n = n->parent;
    return n;
}

// A namespace node of an XPath result stands for the declaration it was copied from.
TmsNode declarationOfXPathNs(xmlNsPtr copy) {
    auto* element = reinterpret_cast<xmlNodePtr>(copy->next);
    if (!element || element->type != XML_ELEMENT_NODE) return {};
    for (xmlNodePtr e = element; e && e->type == XML_ELEMENT_NODE; e = e->parent)
        for (xmlNsPtr d = e->nsDef; d; d = d->next)
            if (xmlStrEqual(d->prefix, copy->prefix)) return TmsNode::of(d);
    return {};
}

struct TdocDeleter {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using TdocPtr = std::unique_ptr<xmlDoc, TdocDeleter>;

// A document of its own holding a copy of the node (the whole document for a document node).
TdocPtr standaloneCopy(xmlNodePtr node) {
    if (node->type == XML_DOCUMENT_NODE) return TdocPtr(xmlCopyDoc(reinterpret_cast<xmlDocPtr>(node), 1));
    TdocPtr doc(xmlNewDoc(X("1.0")));
    if (!doc) return doc;
    xmlNodePtr copy = xmlDocCopyNode(node, doc.get(), 1);
    if (!copy) return nullptr;
    xmlAddChild(reinterpret_cast<xmlNodePtr>(doc.get()), copy);
    return doc;
}

struct TstyleDeleter {
    void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
struct TresultDeleter {
    void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); }
};
struct TsecurityDeleter {
    void operator()(xsltSecurityPrefsPtr p) const { xsltFreeSecurityPrefs(p); }
};

// Runs the style sheet on a copy of the source; the result document and the style sheet, which
// serialising the result needs.
struct Ttransformed {
    std::unique_ptr<xsltStylesheet, TstyleDeleter> style;
    TdocPtr result;
};

Ttransformed runTransform(xmlNodePtr source, xmlNodePtr stylesheet) {
    TlibxmlGuard guard(TexternalPolicy::localOnly);
    TxsltErrors errors;
    Ttransformed t;
    TdocPtr styleDoc = standaloneCopy(stylesheet);
    if (!styleDoc) throw DOMException("Out of memory");
    t.style.reset(xsltParseStylesheetDoc(styleDoc.get()));
    if (!t.style) raiseXsltError(errors, guard, "XSLT: the style sheet is invalid");
    styleDoc.release();  // the style sheet owns it now
    TdocPtr input = standaloneCopy(source);
    if (!input) throw DOMException("Out of memory");
    std::unique_ptr<xsltTransformContext, TresultDeleter> ctxt(xsltNewTransformContext(t.style.get(), input.get()));
    std::unique_ptr<xsltSecurityPrefs, TsecurityDeleter> prefs(xsltNewSecurityPrefs());
    if (!ctxt || !prefs) throw DOMException("Out of memory");
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetCtxtSecurityPrefs(prefs.get(), ctxt.get());
    t.result.reset(xsltApplyStylesheetUser(t.style.get(), input.get(), nullptr, nullptr, nullptr, ctxt.get()));
    if (!t.result || ctxt->state != XSLT_STATE_OK) raiseXsltError(errors, guard, "XSLT: the transformation failed");
    return t;
}

}  // namespace

std::vector<TmsNode> selectNodes(xmlNodePtr context, const DOMString& path) {
    TlibxmlGuard guard(TexternalPolicy::refuseAll);
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> x(xmlXPathNewContext(context->doc),
                                                                       xmlXPathFreeContext);
    if (!x) throw DOMException("Out of memory");
    x->node = context;
    // The prefixes declared where the node stands may be used in the path.
    if (xmlNodePtr scope = scopeElement(context)) {
        if (xmlNsPtr* list = xmlGetNsList(context->doc, scope)) {
            for (xmlNsPtr* p = list; *p; ++p)
                if ((*p)->prefix) xmlXPathRegisterNs(x.get(), (*p)->prefix, (*p)->href);
            xmlFree(list);
        }
    }
    const std::string expr = domToUtf8(path);
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> r(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.c_str()), x.get()), xmlXPathFreeObject);
    if (!r) raiseEngineError(guard, "XPath: invalid expression");
    if (r->type != XPATH_NODESET) throw DOMException("XPath: the expression selects no nodes");
    std::vector<TmsNode> nodes;
    if (xmlNodeSetPtr set = r->nodesetval) {
        for (int i = 0; i < set->nodeNr; ++i) {
            xmlNodePtr n = set->nodeTab[i];
            if (n->type == XML_NAMESPACE_DECL) {
                TmsNode d = declarationOfXPathNs(reinterpret_cast<xmlNsPtr>(n));
                if (d.kind != TmsNode::none) nodes.push_back(d);
            } else if (n->type == XML_DOCUMENT_NODE || n->type == XML_ATTRIBUTE_NODE || isDomVisible(n)) {
                nodes.push_back(TmsNode::of(n));
            }
        }
    }
    return nodes;
}

DOMString transformNode(xmlNodePtr source, xmlNodePtr stylesheet) {
    Ttransformed t = runTransform(source, stylesheet);
    TlibxmlGuard guard(TexternalPolicy::refuseAll);
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    if (!out) throw DOMException("Out of memory");
    xsltSaveResultTo(out, t.result.get(), t.style.get());
    const xmlChar* content = xmlOutputBufferGetContent(out);
    const size_t length = xmlOutputBufferGetSize(out);
    DOMString r = content ? utf8ToDom(reinterpret_cast<const char*>(content), length) : DOMString();
    xmlOutputBufferClose(out);
    return r;
}

void transformNodeToObject(TxmlDocHolder& holder, xmlNodePtr source, xmlNodePtr stylesheet, xmlNodePtr output) {
    holder.noteEdit();
    Ttransformed t = runTransform(source, stylesheet);
    xmlNodePtr resultRoot = reinterpret_cast<xmlNodePtr>(t.result.get());
    // A document receives the result in place of what it held; other nodes get it added.
    if (output->type == XML_DOCUMENT_NODE) {
        for (xmlNodePtr c = firstDomChild(output); c;) {
            xmlNodePtr next = nextDomSibling(c);
            if (c->type != XML_DTD_NODE) removeChild(holder, output, c);
            c = next;
        }
    }
    for (xmlNodePtr c = resultRoot->children; c; c = c->next) {
        if (!isDomVisible(c) || c->type == XML_DTD_NODE) continue;
        xmlNodePtr copy = xmlDocCopyNode(c, output->doc, 1);
        if (!copy) throw DOMException("Out of memory");
        holder.noteDetached(copy);
        insertChild(holder, output, TmsNode::of(copy), nullptr, nullptr);
    }
}

}  // namespace trevix::msxml
