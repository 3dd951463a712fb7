#include "trevix/convert/xml/msxmlTree.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "trevix/convert/xml/msxmlArena.h"
#include "trevix/convert/xml/msxmlQuickRead.h"
#include "trevix/foundation/vxStream.h"

namespace trevix::msxml {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

std::string U8(const DOMString& s) { return domToUtf8(s); }

// ---- the external-resource policy ----

thread_local bool tlsHasPolicy = false;
thread_local TexternalPolicy tlsPolicy = TexternalPolicy::refuseAll;
thread_local TxmlElementBound* tlsElementBound = nullptr;
xmlExternalEntityLoader chainedLoader = nullptr;

bool isLocalUrl(const char* url) {
    // libxml2 hands over plain paths and file URLs for local files.
    const char* colon = std::strchr(url, ':');
    const char* slash = std::strchr(url, '/');
    if (!colon || (slash && slash < colon) || colon - url < 2) return true;
    return xmlStrncasecmp(X(url), X("file:"), 5) == 0;
}

xmlParserInputPtr guardedLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
    if (tlsHasPolicy) {
        if (tlsPolicy == TexternalPolicy::refuseAll || !url || !isLocalUrl(url)) return nullptr;
    }
    return chainedLoader ? chainedLoader(url, id, ctxt) : nullptr;
}

void installLoader() {
    const xmlExternalEntityLoader current = xmlGetExternalEntityLoader();
    if (current == guardedLoader) return;
    chainedLoader = current;
    xmlSetExternalEntityLoader(guardedLoader);
}

}  // namespace

TlibxmlGuard::TlibxmlGuard(TexternalPolicy policy)
    : oldPolicy_(tlsPolicy), hadPolicy_(tlsHasPolicy), oldHandler_(xmlStructuredError),
      oldContext_(xmlStructuredErrorContext), oldGeneric_(xmlGenericError), oldGenericContext_(xmlGenericErrorContext) {
    installLoader();
    tlsHasPolicy = true;
    tlsPolicy = policy;
    xmlSetStructuredErrorFunc(this, &TlibxmlGuard::onError);
    xmlSetGenericErrorFunc(this, &TlibxmlGuard::onGenericError);
}

TlibxmlGuard::~TlibxmlGuard() {
    xmlSetGenericErrorFunc(oldGenericContext_, oldGeneric_);
    xmlSetStructuredErrorFunc(oldContext_, oldHandler_);
    tlsHasPolicy = hadPolicy_;
    tlsPolicy = oldPolicy_;
}

void TlibxmlGuard::onGenericError(void* guard, const char* format, ...) {
    auto* self = static_cast<TlibxmlGuard*>(guard);
    if (!self || !self->firstError_.empty()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string m = text;
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
    self->firstError_ = m;
}

void TlibxmlGuard::onError(void* guard, xmlErrorPtr error) {
    auto* self = static_cast<TlibxmlGuard*>(guard);
    if (!self || !error || error->level < XML_ERR_ERROR || !self->firstError_.empty()) return;
    std::string m = error->message ? error->message : "XML error";
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
    self->firstError_ = m;
}

TxmlElementBound::TxmlElementBound(int64_t maxElements, std::string reason)
    : maxElements(maxElements), reason(std::move(reason)), outer_(tlsElementBound) {
    tlsElementBound = this;
}

TxmlElementBound::~TxmlElementBound() { tlsElementBound = outer_; }

// ---- holders ----

TxmlDocHolder::TxmlDocHolder() : TxmlDocHolder(xmlNewDoc(X("1.0"))) {}

TxmlDocHolder::TxmlDocHolder(xmlDocPtr adopted) {
    if (!adopted) throw DOMException("MSXML missing");
    gens_.push_back(Generation{adopted, {}, nullptr});
}

TxmlDocHolder::~TxmlDocHolder() {
    for (Generation& g : gens_) {
        for (xmlNodePtr n : g.detached) {
            if (n->parent) continue;  // cannot happen: a detached root has no parent
            xmlFreeNode(n);  // frees attributes and document types as such
        }
        if (g.floatingNs) xmlFreeNsList(g.floatingNs);
        TxmlArena::freeDocument(g.doc, !edited_);
    }
}

TxmlDocHolder::Generation& TxmlDocHolder::generationOf(xmlDocPtr doc) {
    for (auto it = gens_.rbegin(); it != gens_.rend(); ++it)
        if (it->doc == doc) return *it;
    return gens_.back();
}

void TxmlDocHolder::noteDetached(xmlNodePtr root) {
    noteEdit();
    generationOf(root->doc).detached.insert(root);
    ++mutations;
}

void TxmlDocHolder::noteAttached(xmlNodePtr node) {
    noteEdit();
    generationOf(node->doc).detached.erase(node);
    ++mutations;
}

xmlNsPtr TxmlDocHolder::newFloatingNs(xmlDocPtr doc, const xmlChar* href, const xmlChar* prefix) {
    noteEdit();
    xmlNsPtr ns = xmlNewNs(nullptr, href, prefix);
    if (!ns) throw DOMException(msgNamespace);
    Generation& g = generationOf(doc);
    ns->next = g.floatingNs;
    g.floatingNs = ns;
    return ns;
}

bool TxmlDocHolder::claimFloatingNs(xmlNsPtr ns) {
    for (Generation& g : gens_)
        for (xmlNsPtr* p = &g.floatingNs; *p; p = &(*p)->next)
            if (*p == ns) {
                *p = ns->next;
                ns->next = nullptr;
                return true;
            }
    return false;
}

void TxmlDocHolder::retireNs(xmlDocPtr doc, xmlNsPtr ns) {
    noteEdit();
    Generation& g = generationOf(doc);
    ns->next = g.floatingNs;
    g.floatingNs = ns;
}

void TxmlDocHolder::replaceDocument(xmlDocPtr doc) {
    // A document nobody can reach any more goes at once; one whose nodes may still be held
    // stays until the holder goes.
    Generation& old = gens_.back();
    if (!old.doc->children && old.detached.empty() && !old.floatingNs) {
        TxmlArena::freeDocument(old.doc, !edited_);
        gens_.pop_back();
    }
    gens_.push_back(Generation{doc, {}, nullptr});
    ++mutations;
}

void TxmlDocHolder::setReadyState(int32_t state) {
    readyState = state;
    if (onReadyStateChange) onReadyStateChange();
}

// ---- loading ----

namespace {

// A namespace record that libxml2 uses for the prefix xml.
xmlNsPtr xmlNamespaceOf(xmlDocPtr doc) { return xmlSearchNs(doc, reinterpret_cast<xmlNodePtr>(doc), X("xml")); }

bool isXmlBlank(xmlChar c) { return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D; }

// One load in progress on this thread.
struct TloadRun {
    xmlParserCtxtPtr ctxt = nullptr;
    TparseErrorInfo error;
    bool failed = false;
    bool validating = false;
    bool sourcePending = false;
    bool hasDeclaration = false;
    std::string declaration;  // the text of the XML declaration between "<?xml" and "?>"
    DOMString url;
    // Blank characters held back (see onCharacters): the element they came in and its last child
    // then, for as long as nothing else came in that element.
    xmlNodePtr blankParent = nullptr;
    xmlNodePtr blankAfter = nullptr;
    std::string blanks;
    // The element whose xml:space was asked for last, and the answer.
    xmlNodePtr spaceParent = nullptr;
    bool spacePreserved = false;
    // The elements made so far, and how libxml2 makes one, under a TxmlElementBound.
    int64_t elements = 0;
    startElementNsSAX2Func startElement = nullptr;
};

thread_local TloadRun* tlsRun = nullptr;

// The line of the input around its position, and the position in the whole input.
void sourceLineOf(xmlParserCtxtPtr ctxt, TparseErrorInfo& info) {
    if (!ctxt || !ctxt->input || !ctxt->input->base || !ctxt->input->cur) return;
    const xmlChar* base = ctxt->input->base;
    const xmlChar* cur = ctxt->input->cur;
    const xmlChar* end = ctxt->input->end ? ctxt->input->end : cur;
    if (cur > end) cur = end;
    const xmlChar* start = cur;
    if (start == end && start > base) --start;  // an error at the end belongs to the last line
    while (start > base && start[-1] != '\n' && start[-1] != '\r') --start;
    const xmlChar* stop = cur;
    while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
    info.srcText = utf8ToDom(C(start), static_cast<size_t>(stop - start));
    const uint64_t pos = ctxt->input->consumed + static_cast<uint64_t>(cur - base);
    info.filepos = pos > INT32_MAX ? INT32_MAX : static_cast<int32_t>(pos);
}

void onParseError(void*, xmlErrorPtr e) {
    TloadRun* run = tlsRun;
    if (!run || !e || run->failed || e->level < XML_ERR_ERROR) return;
    // Asked to validate a document without a DTD, a parser only says so: the document is fine.
    if (e->domain == XML_FROM_VALID && e->code == XML_DTD_NO_DTD) return;
    if ((e->domain == XML_FROM_VALID || e->domain == XML_FROM_DTD) && !run->validating) return;
    run->failed = true;
    TparseErrorInfo& info = run->error;
    info.errorCode = e->domain == XML_FROM_NAMESPACE && e->code == XML_NS_ERR_XML_NAMESPACE
                         ? xmlPrefixErrorCode
                         : static_cast<int32_t>(0xC00C0000u + static_cast<uint32_t>(e->code & 0xFFFF));
    std::string reason = e->message ? e->message : "XML parse error";
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    info.reason = utf8ToDom(reason);
    info.line = e->line;
    info.linepos = e->int2;
    info.url = run->url;
    // The parser reports from a consistent input; conversion and input errors come while the
    // input buffer is being refilled, so their source line is read once the parse has stopped.
    const bool fromParser = e->domain == XML_FROM_PARSER || e->domain == XML_FROM_NAMESPACE ||
                            e->domain == XML_FROM_DTD || e->domain == XML_FROM_VALID;
    if (fromParser) sourceLineOf(run->ctxt, info);
    else run->sourcePending = true;
}

void onStartElementBounded(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                           int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                           const xmlChar** attributes) {
    TloadRun* run = tlsRun;
    const TxmlElementBound* bound = tlsElementBound;
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (run && bound && ++run->elements > bound->maxElements) {
        if (!run->failed) {
            run->failed = true;
            run->error.errorCode = xmlTooManyElementsCode;
            run->error.reason = utf8ToDom(bound->reason);
            run->error.url = run->url;
            run->error.line = xmlSAX2GetLineNumber(ctx);
            sourceLineOf(ctxt, run->error);
        }
        xmlStopParser(ctxt);
        return;
    }
    if (run && run->startElement)
        run->startElement(ctx, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
}

void onStartDocument(void* ctx) {
    xmlSAX2StartDocument(ctx);
    TloadRun* run = tlsRun;
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (!run || ctxt != run->ctxt || !ctxt->input || !ctxt->input->base) return;
    // The declaration, when there is one, has just been read: it lies before the position.
    const char* base = C(ctxt->input->base);
    const size_t n = static_cast<size_t>(ctxt->input->cur - ctxt->input->base);
    const char* at = static_cast<const char*>(memmem(base, n, "<?xml", 5));
    if (!at) return;
    const char* p = at + 5;
    const char* close = static_cast<const char*>(memmem(p, n - static_cast<size_t>(p - base), "?>", 2));
    if (!close) return;
    while (p < close && isXmlBlank(static_cast<xmlChar>(*p))) ++p;
    const char* q = close;
    while (q > p && isXmlBlank(static_cast<xmlChar>(q[-1]))) --q;
    run->hasDeclaration = true;
    run->declaration.assign(p, static_cast<size_t>(q - p));
}

// Raw linking, with none of libxml2's merging of neighbouring texts.
void linkBefore(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr ref) {
    node->parent = parent;
    node->next = ref;
    node->prev = ref ? ref->prev : parent->last;
    if (node->prev) node->prev->next = node;
    else parent->children = node;
    if (ref) ref->prev = node;
    else parent->last = node;
}

void unlinkRaw(xmlNodePtr node) {
    xmlNodePtr parent = node->parent;
    if (node->type == XML_ATTRIBUTE_NODE) {
        if (parent && parent->properties == reinterpret_cast<xmlAttrPtr>(node))
            parent->properties = reinterpret_cast<xmlAttrPtr>(node->next);
    } else if (parent) {
        if (parent->children == node) parent->children = node->next;
        if (parent->last == node) parent->last = node->prev;
    }
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    node->parent = node->prev = node->next = nullptr;
}

// The next element after n in document order within root's subtree (n's own children first);
// none at the end.
xmlNodePtr nextElementIn(xmlNodePtr root, xmlNodePtr n) {
    for (xmlNodePtr c = n->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    for (; n && n != root; n = n->parent)
        for (xmlNodePtr next = n->next; next; next = next->next)
            if (next->type == XML_ELEMENT_NODE) return next;
    return nullptr;
}

// Without preserveWhiteSpace a document keeps no text that is only blanks, except where xml:space
// asks for it. Most such texts are never made: the characters of a text that would begin with
// blanks are held back until something else than blanks follows in the same text (then all go
// in), and dropped when the text ends there. Where a document type may declare entities, whose
// texts join those around them without passing here, this is left to stripBlankTexts.
void onCharacters(void* ctx, const xmlChar* ch, int len) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    TloadRun* run = tlsRun;
    xmlNodePtr parent = ctxt->node;
    if (!run || !parent || !ctxt->myDoc || ctxt->myDoc->intSubset || ctxt->myDoc->extSubset) {
        xmlSAX2Characters(ctx, ch, len);
        return;
    }
    bool blank = true;
    for (int i = 0; i < len && blank; ++i) blank = isXmlBlank(ch[i]);
    if (run->blankParent == parent && run->blankAfter == parent->last) {
        // The held blanks and these characters are one text.
        if (blank) {
            run->blanks.append(C(ch), static_cast<size_t>(len));
            return;
        }
        const std::string held = std::move(run->blanks);
        run->blanks.clear();
        run->blankParent = nullptr;
        xmlSAX2Characters(ctx, X(held.c_str()), static_cast<int>(held.size()));
        xmlSAX2Characters(ctx, ch, len);
        return;
    }
    run->blankParent = nullptr;
    run->blanks.clear();
    // Characters after a text go into that text.
    const bool startsText = !parent->last || parent->last->type != XML_TEXT_NODE;
    if (blank && startsText) {
        if (run->spaceParent != parent) {
            run->spaceParent = parent;
            run->spacePreserved = xmlNodeGetSpacePreserve(parent) == 1;
        }
        if (!run->spacePreserved) {
            run->blankParent = parent;
            run->blankAfter = parent->last;
            run->blanks.assign(C(ch), static_cast<size_t>(len));
            return;
        }
    }
    xmlSAX2Characters(ctx, ch, len);
}

void stripBlankTexts(xmlNodePtr root) {
    for (xmlNodePtr n = root; n; n = nextElementIn(root, n)) {
        for (xmlNodePtr c = n->children; c;) {
            xmlNodePtr next = c->next;
            if (c->type == XML_TEXT_NODE) {
                bool blank = true;
                for (const xmlChar* t = c->content; t && *t && blank; ++t) blank = isXmlBlank(*t);
                if (blank && xmlNodeGetSpacePreserve(n) != 1) {
                    unlinkRaw(c);
                    xmlFreeNode(c);
                }
            }
            c = next;
        }
    }
}

int readStream(void* ctx, char* buffer, int len) {
    try {
        return static_cast<int>(static_cast<TStream*>(ctx)->read(buffer, len));
    } catch (...) {
        return -1;
    }
}

int readFile(void* ctx, char* buffer, int len) {
    auto* f = static_cast<std::FILE*>(ctx);
    const size_t n = std::fread(buffer, 1, static_cast<size_t>(len), f);
    return n == 0 && std::ferror(f) ? -1 : static_cast<int>(n);
}

struct TmemoryReader {
    const char* p;
    size_t left;
};

int readMemory(void* ctx, char* buffer, int len) {
    auto* m = static_cast<TmemoryReader*>(ctx);
    const size_t n = std::min(m->left, static_cast<size_t>(len));
    if (n == 0) return 0;
    std::memcpy(buffer, m->p, n);
    m->p += n;
    m->left -= n;
    return static_cast<int>(n);
}

// The value of a pseudo-attribute of the XML declaration ("" when absent).
std::string declarationValue(const xmlChar* data, const char* name) {
    if (!data) return {};
    const char* s = C(data);
    const size_t len = std::strlen(name);
    for (const char* p = std::strstr(s, name); p; p = std::strstr(p + 1, name)) {
        if (p > s && !isXmlBlank(static_cast<xmlChar>(p[-1]))) continue;
        const char* q = p + len;
        while (isXmlBlank(static_cast<xmlChar>(*q))) ++q;
        if (*q != '=') continue;
        ++q;
        while (isXmlBlank(static_cast<xmlChar>(*q))) ++q;
        if (*q != '"' && *q != '\'') return {};
        const char quote = *q++;
        const char* e = std::strchr(q, quote);
        return e ? std::string(q, e) : std::string();
    }
    return {};
}

// The declaration of a document: a processing instruction "xml" as its first child.
xmlNodePtr declarationOf(xmlDocPtr doc) {
    xmlNodePtr first = doc->children;
    return first && first->type == XML_PI_NODE && xmlStrEqual(first->name, X("xml")) ? first : nullptr;
}

void noteFileError(TparseErrorInfo& info, const DOMString& url, const std::string& reason, int32_t code) {
    info = TparseErrorInfo{};
    info.errorCode = code;
    info.url = url;
    info.reason = utf8ToDom(reason);
}

// A file name for a source text: a path, or a file URL; empty for any other URL.
std::string pathOfSource(const std::string& source) {
    const size_t colon = source.find(':');
    const size_t slash = source.find('/');
    const bool hasScheme = colon != std::string::npos && colon >= 2 && (slash == std::string::npos || colon < slash);
    if (!hasScheme) return source;
    if (xmlStrncasecmp(X(source.c_str()), X("file:"), 5) != 0) return {};
    std::string rest = source.substr(5);
    if (rest.rfind("//", 0) == 0) {
        rest.erase(0, 2);
        const size_t pathStart = rest.find('/');
        const std::string host = pathStart == std::string::npos ? rest : rest.substr(0, pathStart);
        if (!host.empty() && xmlStrcasecmp(X(host.c_str()), X("localhost")) != 0) return {};
        rest = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
    }
    char* unescaped = xmlURIUnescapeString(rest.c_str(), 0, nullptr);
    std::string path = unescaped ? unescaped : rest;
    xmlFree(unescaped);
    return path;
}

}  // namespace

struct TxmlDocHolder::TloadSource {
    xmlInputReadCallback read = nullptr;
    void* context = nullptr;
    std::string baseUrl;  // for relative references and the parse error
    bool ignoreEncoding = false;
    // The whole text, when it lies in memory.
    const char* whole = nullptr;
    size_t wholeSize = 0;
    bool mappedFile = false;
};

bool TxmlDocHolder::runLoad(TloadSource& source) {
    parseError = TparseErrorInfo{};
    setReadyState(1);
    int options = XML_PARSE_NOENT | XML_PARSE_NONET;
    if (resolveExternals) options |= XML_PARSE_DTDLOAD;
    if (validateOnParse) options |= XML_PARSE_DTDVALID;
    if (source.ignoreEncoding) options |= XML_PARSE_IGNORE_ENC;
    if (source.whole && !validateOnParse) {
        // A text of the common shape is read straight into a tree.
        TquickReadOptions quick;
        quick.preserveWhiteSpace = preserveWhiteSpace;
        quick.ignoreEncoding = source.ignoreEncoding;
        quick.url = source.baseUrl;
        quick.parseFlags = options;
        if (tlsElementBound) quick.maxElements = tlsElementBound->maxElements;
        quick.mappedFile = source.mappedFile;
        TquickReadResult read;
        if (quickRead(source.whole, source.wholeSize, quick, read)) {
            replaceDocument(read.doc);
            setReadyState(2);
            setReadyState(3);
            setReadyState(4);
            return true;
        }
    }
    TloadRun run;
    run.validating = validateOnParse;
    run.url = utf8ToDom(source.baseUrl);
    TlibxmlGuard guard(resolveExternals ? TexternalPolicy::localOnly : TexternalPolicy::refuseAll);
    xmlSetStructuredErrorFunc(nullptr, onParseError);
    TloadRun* outer = tlsRun;
    tlsRun = &run;

    xmlDocPtr doc = nullptr;
    bool ok = false;
    xmlParserCtxtPtr ctxt =
        xmlCreateIOParserCtxt(nullptr, nullptr, source.read, nullptr, source.context, XML_CHAR_ENCODING_NONE);
    if (ctxt) {
        run.ctxt = ctxt;
        xmlCtxtUseOptions(ctxt, options);
        ctxt->sax->serror = onParseError;
        ctxt->sax->startDocument = onStartDocument;
        if (tlsElementBound) {
            run.startElement = ctxt->sax->startElementNs;
            ctxt->sax->startElementNs = onStartElementBounded;
        }
        if (!preserveWhiteSpace) ctxt->sax->characters = ctxt->sax->ignorableWhitespace = onCharacters;
        if (!source.baseUrl.empty() && ctxt->input && !ctxt->input->filename)
            ctxt->input->filename = C(xmlStrdup(X(source.baseUrl.c_str())));
        xmlParseDocument(ctxt);
        doc = ctxt->myDoc;
        ctxt->myDoc = nullptr;
        if (run.sourcePending) sourceLineOf(ctxt, run.error);
        ok = doc && ctxt->wellFormed && !run.failed;
        if (!ok && !run.failed) {
            run.error.errorCode = static_cast<int32_t>(0xC00C0000u + XML_ERR_DOCUMENT_EMPTY);
            run.error.reason = u"XML document not well-formed";
            run.error.url = run.url;
            sourceLineOf(ctxt, run.error);
        }
        xmlFreeParserCtxt(ctxt);
    } else {
        run.error.errorCode = E_OUTOFMEMORY;
        run.error.reason = u"Out of memory";
    }
    tlsRun = outer;

    if (!ok) {
        if (doc) xmlFreeDoc(doc);
        parseError = run.error;
        xmlDocPtr empty = xmlNewDoc(X("1.0"));
        if (empty) replaceDocument(empty);
        setReadyState(4);
        return false;
    }
    if (run.hasDeclaration) {
        xmlNodePtr pi = xmlNewDocPI(doc, X("xml"), X(run.declaration.c_str()));
        if (pi) linkBefore(reinterpret_cast<xmlNodePtr>(doc), pi, doc->children);
    }
    // Without a document type every text came through onCharacters, which made no blank one.
    if (!preserveWhiteSpace && (doc->intSubset || doc->extSubset)) stripBlankTexts(reinterpret_cast<xmlNodePtr>(doc));
    replaceDocument(doc);
    setReadyState(2);
    setReadyState(3);
    setReadyState(4);
    return true;
}

bool TxmlDocHolder::load(const DOMString& source) {
    const std::string text = U8(source);
    const std::string path = pathOfSource(text);
    if (path.empty()) {
        // Documents are read from local files only.
        noteFileError(parseError, source, "Access denied: \"" + text + "\" is not a local file", E_ACCESSDENIED);
        xmlDocPtr empty = xmlNewDoc(X("1.0"));
        if (empty) replaceDocument(empty);
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        const int err = errno;
        const int32_t code = err == ENOENT   ? static_cast<int32_t>(0x80070002u)
                             : err == EACCES ? E_ACCESSDENIED
                                             : E_FAIL;
        noteFileError(parseError, source, "Unable to open file \"" + path + "\": " + std::strerror(err), code);
        xmlDocPtr empty = xmlNewDoc(X("1.0"));
        if (empty) replaceDocument(empty);
        return false;
    }
    TloadSource s;
    s.read = readFile;
    s.context = file.get();
    s.baseUrl = path;
    // A regular file is mapped, for the reader of whole texts; the full parser reads the file.
    struct stat st;
    void* mapped = MAP_FAILED;
    size_t mappedSize = 0;
    if (fstat(fileno(file.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        mappedSize = static_cast<size_t>(st.st_size);
        mapped = mmap(nullptr, mappedSize, PROT_READ, MAP_PRIVATE, fileno(file.get()), 0);
        if (mapped != MAP_FAILED) {
            madvise(mapped, mappedSize, MADV_SEQUENTIAL);
            s.whole = static_cast<const char*>(mapped);
            s.wholeSize = mappedSize;
            s.mappedFile = true;
        }
    }
    const bool ok = runLoad(s);
    if (mapped != MAP_FAILED) munmap(mapped, mappedSize);
    return ok;
}

bool TxmlDocHolder::loadFromStream(TStream& stream) {
    TloadSource s;
    TmemoryReader memory{nullptr, 0};
    if (TMemoryStream* m = stream.asMemoryStream()) {
        // A memory stream is read in place from its position.
        const int64_t pos = m->position(), size = m->size();
        memory = {reinterpret_cast<const char*>(m->memory()) + std::min(pos, size),
                  static_cast<size_t>(size - std::min(pos, size))};
        s.read = readMemory;
        s.context = &memory;
        s.whole = memory.p;
        s.wholeSize = memory.left;
        const bool ok = runLoad(s);
        m->setPosition(size);
        return ok;
    }
    s.read = readStream;
    s.context = &stream;
    return runLoad(s);
}

bool TxmlDocHolder::loadXML(const DOMString& markup) {
    // The text is Unicode already: whatever encoding its declaration names is not applied.
    for (size_t i = 0; i < markup.size(); ++i) {
        const char16_t u = markup[i];
        const bool high = u >= 0xD800 && u < 0xDC00, low = u >= 0xDC00 && u < 0xE000;
        if (high && i + 1 < markup.size() && markup[i + 1] >= 0xDC00 && markup[i + 1] < 0xE000) {
            ++i;
            continue;
        }
        if (high || low) {
            noteFileError(parseError, {}, "Invalid unicode character", static_cast<int32_t>(0xC00C0000u + XML_ERR_INVALID_CHAR));
            parseError.line = 1;
            xmlDocPtr empty = xmlNewDoc(X("1.0"));
            if (empty) replaceDocument(empty);
            return false;
        }
    }
    const std::string bytes = U8(markup);
    TmemoryReader memory{bytes.data(), bytes.size()};
    TloadSource s;
    s.read = readMemory;
    s.context = &memory;
    s.whole = bytes.data();
    s.wholeSize = bytes.size();
    s.ignoreEncoding = true;
    return runLoad(s);
}

// ---- saving ----

namespace {

int writeToString(void* ctx, const char* buffer, int len) {
    static_cast<std::string*>(ctx)->append(buffer, static_cast<size_t>(len));
    return len;
}

// The document or node as bytes in an encoding; none of libxml2's own declaration.
std::string serializeNode(xmlNodePtr node, const char* encoding) {
    std::string out;
    TlibxmlGuard guard(TexternalPolicy::refuseAll);
    xmlSaveCtxtPtr ctxt = xmlSaveToIO(writeToString, nullptr, &out, encoding, XML_SAVE_NO_DECL);
    if (!ctxt) ctxt = xmlSaveToIO(writeToString, nullptr, &out, "UTF-8", XML_SAVE_NO_DECL);
    if (!ctxt) throw DOMException("Out of memory");
    if (node->type == XML_DOCUMENT_NODE) xmlSaveDoc(ctxt, reinterpret_cast<xmlDocPtr>(node));
    else xmlSaveTree(ctxt, node);
    xmlSaveClose(ctxt);
    return out;
}

// The encoding a document is saved in: the one its declaration names, else UTF-8.
std::string saveEncodingOf(xmlDocPtr doc) {
    xmlNodePtr decl = declarationOf(doc);
    std::string enc = decl ? declarationValue(decl->content, "encoding") : std::string();
    if (enc.empty()) return "UTF-8";
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(enc.c_str());
    if (!handler) return "UTF-8";
    xmlCharEncCloseFunc(handler);
    return enc;
}

std::string escapeAttributeValue(const xmlChar* s) {
    std::string r;
    for (; s && *s; ++s) {
        switch (*s) {
            case '&': r += "&amp;"; break;
            case '<': r += "&lt;"; break;
            case '"': r += "&quot;"; break;
            case '\t': r += "&#9;"; break;
            case '\n': r += "&#10;"; break;
            case '\r': r += "&#13;"; break;
            default: r += static_cast<char>(*s);
        }
    }
    return r;
}

}  // namespace

void TxmlDocHolder::save(const DOMString& destination) {
    const std::string bytes = serializeNode(reinterpret_cast<xmlNodePtr>(doc()), saveEncodingOf(doc()).c_str());
    const std::string text = U8(destination);
    const std::string path = pathOfSource(text);
    if (path.empty()) throw DOMException("Access denied: \"" + text + "\" is not a local file");
    TFileStream file(path, fmCreate);
    file.writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TxmlDocHolder::saveToStream(TStream& stream) {
    const std::string bytes = serializeNode(reinterpret_cast<xmlNodePtr>(doc()), saveEncodingOf(doc()).c_str());
    stream.writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

DOMString TxmlDocHolder::xml() { return utf8ToDom(serializeNode(reinterpret_cast<xmlNodePtr>(doc()), "UTF-8")); }

// ---- reading nodes ----

DOMNodeType domKind(const TmsNode& node) {
    switch (node.kind) {
        case TmsNode::nsDecl:
        case TmsNode::dtdPublic:
        case TmsNode::dtdSystem: return ATTRIBUTE_NODE;
        case TmsNode::notation: return NOTATION_NODE;
        case TmsNode::none: return 0;
        case TmsNode::node: break;
    }
    switch (node.n()->type) {
        case XML_ELEMENT_NODE: return ELEMENT_NODE;
        case XML_ATTRIBUTE_NODE: return ATTRIBUTE_NODE;
        case XML_TEXT_NODE: return TEXT_NODE;
        case XML_CDATA_SECTION_NODE: return CDATA_SECTION_NODE;
        case XML_ENTITY_REF_NODE: return ENTITY_REFERENCE_NODE;
        case XML_ENTITY_NODE:
        case XML_ENTITY_DECL: return ENTITY_NODE;
        case XML_PI_NODE: return PROCESSING_INSTRUCTION_NODE;
        case XML_COMMENT_NODE: return COMMENT_NODE;
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE: return DOCUMENT_NODE;
        case XML_DOCUMENT_TYPE_NODE:
        case XML_DTD_NODE: return DOCUMENT_TYPE_NODE;
        case XML_DOCUMENT_FRAG_NODE: return DOCUMENT_FRAGMENT_NODE;
        case XML_NOTATION_NODE: return NOTATION_NODE;
        default: return 0;
    }
}

bool isDomVisible(xmlNodePtr node) {
    if (node->parent && node->parent->type == XML_DTD_NODE) return node->type == XML_ENTITY_DECL;
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
        case XML_PI_NODE:
        case XML_COMMENT_NODE:
        case XML_DTD_NODE: return true;
        default: return false;
    }
}

namespace {

// Whether the DOM shows the node's children: entity references and entities share their
// content with the declaration, which the DOM does not open.
bool opensChildren(xmlNodePtr parent) {
    switch (parent->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE:
        case XML_DOCUMENT_NODE:
        case XML_DOCUMENT_FRAG_NODE:
        case XML_DTD_NODE: return true;
        default: return false;
    }
}

}  // namespace

xmlNodePtr firstDomChild(xmlNodePtr parent) {
    if (!opensChildren(parent)) return nullptr;
    for (xmlNodePtr c = parent->children; c; c = c->next)
        if (isDomVisible(c)) return c;
    return nullptr;
}

xmlNodePtr lastDomChild(xmlNodePtr parent) {
    if (!opensChildren(parent)) return nullptr;
    for (xmlNodePtr c = parent->last; c; c = c->prev)
        if (isDomVisible(c)) return c;
    return nullptr;
}

xmlNodePtr nextDomSibling(xmlNodePtr node) {
    if (node->type == XML_ATTRIBUTE_NODE || !node->parent) return nullptr;
    for (xmlNodePtr c = node->next; c; c = c->next)
        if (isDomVisible(c)) return c;
    return nullptr;
}

xmlNodePtr prevDomSibling(xmlNodePtr node) {
    if (node->type == XML_ATTRIBUTE_NODE || !node->parent) return nullptr;
    for (xmlNodePtr c = node->prev; c; c = c->prev)
        if (isDomVisible(c)) return c;
    return nullptr;
}

xmlNodePtr domParent(xmlNodePtr node) {
    if (node->type == XML_ATTRIBUTE_NODE) return nullptr;
    return node->parent;
}

namespace {

DOMString qualifiedName(xmlNsPtr ns, const xmlChar* name) {
    if (ns && ns->prefix) {
        DOMString r = domText(ns->prefix);
        r += u':';
        r += domText(name);
        return r;
    }
    return domText(name);
}

bool hasNamespaceSupport(xmlNodePtr n) { return n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE; }

}  // namespace

namespace {

DOMString dtdIdName(const TmsNode& node) { return node.kind == TmsNode::dtdPublic ? u"PUBLIC" : u"SYSTEM"; }

const xmlChar* dtdIdValue(const TmsNode& node) {
    xmlDtdPtr dtd = node.dtdOfId();
    return node.kind == TmsNode::dtdPublic ? dtd->ExternalID : dtd->SystemID;
}

}  // namespace

DOMString nodeName(const TmsNode& node) {
    if (xmlNsPtr ns = node.ns()) return ns->prefix ? u"xmlns:" + domText(ns->prefix) : DOMString(u"xmlns");
    if (node.dtdOfId()) return dtdIdName(node);
    if (xmlNotationPtr nt = node.notationPtr()) return domText(nt->name);
    xmlNodePtr n = node.n();
    if (!n) return {};
    switch (n->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE: return qualifiedName(n->ns, n->name);
        case XML_TEXT_NODE: return u"#text";
        case XML_CDATA_SECTION_NODE: return u"#cdata-section";
        case XML_COMMENT_NODE: return u"#comment";
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE: return u"#document";
        case XML_DOCUMENT_FRAG_NODE: return u"#document-fragment";
        default: return domText(n->name);
    }
}

DOMString nodeValue(const TmsNode& node) {
    if (xmlNsPtr ns = node.ns()) return domText(ns->href);
    if (node.dtdOfId()) return domText(dtdIdValue(node));
    xmlNodePtr n = node.n();
    if (!n) return {};
    switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE: return domText(n->content);
        case XML_ATTRIBUTE_NODE: {
            // A value of one text is the common case: no copy.
            xmlNodePtr c = n->children;
            if (!c) return {};
            if (!c->next && c->type == XML_TEXT_NODE) return domText(c->content);
            xmlChar* s = xmlNodeGetContent(n);
            DOMString r = domText(s);
            xmlFree(s);
            return r;
        }
        default: return {};
    }
}

DOMString namespaceURI(const TmsNode& node) {
    if (node.ns()) return utf8ToDom(xmlnsNamespace);
    xmlNodePtr n = node.n();
    if (n && hasNamespaceSupport(n) && n->ns) return domText(n->ns->href);
    return {};
}

DOMString prefix(const TmsNode& node) {
    if (xmlNsPtr ns = node.ns()) return ns->prefix ? DOMString(u"xmlns") : DOMString();
    xmlNodePtr n = node.n();
    if (!n || !hasNamespaceSupport(n)) return {};
    if (n->ns) return domText(n->ns->prefix);
    return PrefixOf(domText(n->name));
}

DOMString localName(const TmsNode& node) {
    if (xmlNsPtr ns = node.ns()) return ns->prefix ? domText(ns->prefix) : DOMString(u"xmlns");
    if (node.dtdOfId()) return dtdIdName(node);
    if (xmlNotationPtr nt = node.notationPtr()) return domText(nt->name);
    xmlNodePtr n = node.n();
    if (!n) return {};
    switch (n->type) {
        case XML_ELEMENT_NODE:
        case XML_ATTRIBUTE_NODE: return n->ns ? domText(n->name) : LocalNameOf(domText(n->name));
        case XML_PI_NODE:
        case XML_ENTITY_REF_NODE:
        case XML_ENTITY_DECL:
        case XML_DTD_NODE: return domText(n->name);
        default: return {};
    }
}

DOMString textContent(const TmsNode& node) {
    xmlNodePtr n = node.n();
    if (!n) return nodeValue(node);
    switch (n->type) {
        case XML_ELEMENT_NODE:
        case XML_DOCUMENT_NODE:
        case XML_DOCUMENT_FRAG_NODE:
        case XML_ATTRIBUTE_NODE: {
            xmlChar* s = xmlNodeGetContent(n);
            DOMString r = domText(s);
            xmlFree(s);
            return r;
        }
        default: return nodeValue(node);
    }
}

DOMString nodeXml(TxmlDocHolder& holder, const TmsNode& node) {
    if (xmlNsPtr ns = node.ns())
        return utf8ToDom(U8(nodeName(node)) + "=\"" + escapeAttributeValue(ns->href) + "\"");
    if (node.dtdOfId()) return utf8ToDom(U8(nodeName(node)) + "=\"" + escapeAttributeValue(dtdIdValue(node)) + "\"");
    xmlNodePtr n = node.n();
    if (!n) return {};
    if (n->type == XML_DOCUMENT_NODE) {
        if (reinterpret_cast<xmlDocPtr>(n) == holder.doc()) return holder.xml();
        return utf8ToDom(serializeNode(n, "UTF-8"));
    }
    std::string s = serializeNode(n, "UTF-8");
    if (n->type == XML_ATTRIBUTE_NODE && !s.empty() && s[0] == ' ') s.erase(0, 1);
    return utf8ToDom(s);
}

// ---- changing nodes ----

namespace {

void checkName(const std::string& name, bool qualified) {
    const int bad = qualified ? xmlValidateQName(X(name.c_str()), 0) : xmlValidateName(X(name.c_str()), 0);
    if (bad != 0) throw DOMException("DOM: Invalid name: \"" + name + "\"");
}

// Replaces the children of an element, a fragment or an attribute by one text (none for an
// empty text of an element).
void replaceChildrenByText(TxmlDocHolder& holder, xmlNodePtr n, const DOMString& value) {
    holder.noteEdit();
    while (xmlNodePtr c = n->children) {
        unlinkRaw(c);
        holder.noteDetached(c);
    }
    if (value.empty() && n->type != XML_ATTRIBUTE_NODE) return;
    const std::string v = U8(value);
    xmlNodePtr t = xmlNewDocTextLen(n->doc, X(v.data()), static_cast<int>(v.size()));
    if (!t) throw DOMException("Out of memory");
    linkBefore(n, t, nullptr);
    ++holder.mutations;
}

bool nsInScope(xmlNodePtr element, xmlNsPtr ns) {
    if (element->doc && element->doc->oldNs == ns) return true;
    for (xmlNodePtr e = element; e && e->type == XML_ELEMENT_NODE; e = e->parent)
        for (xmlNsPtr d = e->nsDef; d; d = d->next)
            if (d == ns) return true;
    return false;
}

// Gives a node whose namespace record is not declared where it stands the declaration in scope
// for its prefix and namespace, or declares it on the element.
void fixNamespace(xmlNodePtr element, xmlNsPtr& ns) {
    if (!ns || nsInScope(element, ns)) return;
    if (xmlStrEqual(ns->href, XML_XML_NAMESPACE)) {
        ns = xmlNamespaceOf(element->doc);
        return;
    }
    xmlNsPtr found = xmlSearchNs(element->doc, element, ns->prefix);
    if (found && xmlStrEqual(found->href, ns->href)) {
        ns = found;
        return;
    }
    if (xmlNsPtr declared = xmlNewNs(element, ns->href, ns->prefix)) ns = declared;
}

void reconcileNamespaces(xmlNodePtr root) {
    if (root->type != XML_ELEMENT_NODE) return;
    for (xmlNodePtr n = root; n; n = nextElementIn(root, n)) {
        fixNamespace(n, n->ns);
        for (xmlAttrPtr a = n->properties; a; a = a->next) fixNamespace(n, a->ns);
    }
}

bool isAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node) {
    for (xmlNodePtr p = node; p; p = p->parent)
        if (p == candidate) return true;
    return false;
}

// Whether a node of this kind may stand below the parent.
bool mayHoldChild(xmlNodePtr parent, xmlNodePtr child) {
    const xmlElementType c = child->type;
    switch (parent->type) {
        case XML_ELEMENT_NODE:
        case XML_DOCUMENT_FRAG_NODE:
            return c == XML_ELEMENT_NODE || c == XML_TEXT_NODE || c == XML_CDATA_SECTION_NODE ||
                   c == XML_ENTITY_REF_NODE || c == XML_PI_NODE || c == XML_COMMENT_NODE;
        case XML_ATTRIBUTE_NODE: return c == XML_TEXT_NODE || c == XML_ENTITY_REF_NODE;
        case XML_DOCUMENT_NODE: return c == XML_ELEMENT_NODE || c == XML_PI_NODE || c == XML_COMMENT_NODE;
        default: return false;
    }
}

xmlNodePtr documentElementOf(xmlNodePtr doc) {
    for (xmlNodePtr c = doc->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}

// Checks that the node may go below the parent (ignoring 'leaving', which is about to go).
void checkInsertion(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr leaving) {
    if (parent->type == XML_DTD_NODE || parent->type == XML_ENTITY_DECL || parent->type == XML_ENTITY_REF_NODE)
        throw DOMException(msgReadOnly);
    if (node->type == XML_DOCUMENT_FRAG_NODE) {
        int elements = 0;
        for (xmlNodePtr c = node->children; c; c = c->next) {
            if (!mayHoldChild(parent, c)) throw DOMException(msgHierarchy);
            if (c->type == XML_ELEMENT_NODE) ++elements;
        }
        if (parent->type == XML_DOCUMENT_NODE && elements > 0) {
            xmlNodePtr root = documentElementOf(parent);
            if (elements > 1 || (root && root != leaving)) throw DOMException(msgHierarchy);
        }
        return;
    }
    if (!mayHoldChild(parent, node) || isAncestorOrSelf(node, parent)) throw DOMException(msgHierarchy);
    if (parent->type == XML_DOCUMENT_NODE && node->type == XML_ELEMENT_NODE) {
        xmlNodePtr root = documentElementOf(parent);
        if (root && root != node && root != leaving) throw DOMException(msgHierarchy);
    }
}

// Takes a node out of wherever it stands so that it can be linked elsewhere.
void takeOut(TxmlDocHolder& holder, xmlNodePtr node) {
    if (node->parent) unlinkRaw(node);
    else holder.noteAttached(node);
}

void insertOne(TxmlDocHolder& holder, xmlNodePtr parent, xmlNodePtr node, xmlNodePtr ref) {
    takeOut(holder, node);
    linkBefore(parent, node, ref);
    reconcileNamespaces(node);
    ++holder.mutations;
}

xmlAttrPtr asAttr(xmlNodePtr n) { return reinterpret_cast<xmlAttrPtr>(n); }
xmlNodePtr asNode(xmlAttrPtr a) { return reinterpret_cast<xmlNodePtr>(a); }

// A new attribute of the document with the same name, namespace and value.
xmlAttrPtr copyAttribute(TxmlDocHolder& holder, xmlDocPtr doc, xmlAttrPtr a) {
    xmlAttrPtr copy = xmlNewDocProp(doc, a->name, nullptr);
    if (!copy) throw DOMException("Out of memory");
    holder.noteDetached(asNode(copy));
    if (a->ns) copy->ns = xmlStrEqual(a->ns->href, XML_XML_NAMESPACE) ? xmlNamespaceOf(doc)
                                                                      : holder.newFloatingNs(doc, a->ns->href, a->ns->prefix);
    xmlChar* v = xmlNodeGetContent(asNode(a));
    xmlNodePtr t = xmlNewDocText(doc, v ? v : X(""));
    xmlFree(v);
    if (t) linkBefore(asNode(copy), t, nullptr);
    return copy;
}

}  // namespace

void setNodeValue(TxmlDocHolder& holder, const TmsNode& node, const DOMString& value) {
    holder.noteEdit();
    if (node.dtdOfId()) throw DOMException(msgReadOnly);
    if (xmlNsPtr ns = node.ns()) {
        xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = xmlStrdup(X(U8(value).c_str()));
        return;
    }
    xmlNodePtr n = node.n();
    if (!n) return;
    switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE: {
            const std::string v = U8(value);
            xmlNodeSetContentLen(n, X(v.data()), static_cast<int>(v.size()));
            break;
        }
        case XML_ATTRIBUTE_NODE: replaceChildrenByText(holder, n, value); break;
        default: break;  // nodes without a value ignore one
    }
}

void setTextContent(TxmlDocHolder& holder, const TmsNode& node, const DOMString& value) {
    holder.noteEdit();
    xmlNodePtr n = node.n();
    if (n && (n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_FRAG_NODE)) replaceChildrenByText(holder, n, value);
    else setNodeValue(holder, node, value);
}

TmsNode insertChild(TxmlDocHolder& holder, xmlNodePtr parent, const TmsNode& newChild, xmlNodePtr refChild,
                    xmlNodePtr leaving) {
    holder.noteEdit();
    xmlNodePtr node = newChild.n();
    if (!node || node->type == XML_ATTRIBUTE_NODE || node->type == XML_DOCUMENT_NODE) throw DOMException(msgHierarchy);
    if (refChild && refChild->parent != parent) throw DOMException(msgNotFound);
    if (node == refChild) return newChild;
    checkInsertion(parent, node, leaving);
    if (node->doc != parent->doc) {
        // A node of another document goes in as a copy made in this one.
        xmlNodePtr copy = xmlDocCopyNode(node, parent->doc, 1);
        if (!copy) throw DOMException("Out of memory");
        holder.noteDetached(copy);
        node = copy;
    }
    if (node->type == XML_DOCUMENT_FRAG_NODE) {
        while (xmlNodePtr c = node->children) {
            unlinkRaw(c);
            linkBefore(parent, c, refChild);
            reconcileNamespaces(c);
        }
        ++holder.mutations;
    } else {
        insertOne(holder, parent, node, refChild);
    }
    return TmsNode::of(node);
}

void removeChild(TxmlDocHolder& holder, xmlNodePtr parent, xmlNodePtr child) {
    holder.noteEdit();
    if (!child || child->parent != parent || child->type == XML_ATTRIBUTE_NODE) throw DOMException(msgNotFound);
    if (child->type == XML_DTD_NODE || parent->type == XML_DTD_NODE || parent->type == XML_ENTITY_REF_NODE)
        throw DOMException(msgReadOnly);
    unlinkRaw(child);
    holder.noteDetached(child);
}

void normalizeTree(TxmlDocHolder& holder, xmlNodePtr node) {
    holder.noteEdit();
    for (xmlNodePtr c = node->children; c;) {
        xmlNodePtr next = c->next;
        if (c->type == XML_TEXT_NODE) {
            while (next && next->type == XML_TEXT_NODE) {
                xmlNodePtr after = next->next;
                if (next->content) xmlTextConcat(c, next->content, xmlStrlen(next->content));
                unlinkRaw(next);
                holder.noteDetached(next);
                next = after;
            }
            if (!c->content || !*c->content) {
                unlinkRaw(c);
                holder.noteDetached(c);
            }
        } else if (c->type == XML_ELEMENT_NODE) {
            normalizeTree(holder, c);
        }
        c = next;
    }
}

TmsNode cloneNode(TxmlDocHolder& holder, const TmsNode& node, bool deep) {
    holder.noteEdit();
    if (xmlNsPtr ns = node.ns()) {
        xmlDocPtr doc = holder.doc();
        return TmsNode::of(holder.newFloatingNs(doc, ns->href, ns->prefix));
    }
    xmlNodePtr n = node.n();
    if (!n || n->type == XML_ENTITY_DECL || n->type == XML_DOCUMENT_NODE) throw DOMException(msgReadOnly);
    if (n->type == XML_ATTRIBUTE_NODE) return TmsNode::of(copyAttribute(holder, n->doc, asAttr(n)));
    xmlNodePtr copy = n->type == XML_DTD_NODE ? reinterpret_cast<xmlNodePtr>(xmlCopyDtd(reinterpret_cast<xmlDtdPtr>(n)))
                                              : xmlDocCopyNode(n, n->doc, deep ? 1 : 2);
    if (!copy) throw DOMException("Out of memory");
    copy->doc = n->doc;
    holder.noteDetached(copy);
    return TmsNode::of(copy);
}

xmlNodePtr newElement(TxmlDocHolder& holder, xmlDocPtr doc, const DOMString& namespaceURI,
                      const DOMString& qualifiedName, bool withNamespace) {
    holder.noteEdit();
    const std::string qname = U8(qualifiedName);
    xmlNodePtr e = nullptr;
    if (withNamespace && !namespaceURI.empty()) {
        checkName(qname, true);
        const std::string p = U8(PrefixOf(qualifiedName)), local = U8(LocalNameOf(qualifiedName));
        const std::string uri = U8(namespaceURI);
        xmlNsPtr ns = nullptr;
        if (p == "xmlns") throw DOMException(msgNamespace);
        if (p == "xml" || uri == C(XML_XML_NAMESPACE)) {
            if (p != "xml" || uri != C(XML_XML_NAMESPACE)) throw DOMException(msgNamespace);
            ns = xmlNamespaceOf(doc);
        } else {
            ns = holder.newFloatingNs(doc, X(uri.c_str()), p.empty() ? nullptr : X(p.c_str()));
        }
        e = xmlNewDocNode(doc, ns, X(local.c_str()), nullptr);
    } else {
        checkName(qname, false);
        e = xmlNewDocNode(doc, nullptr, X(qname.c_str()), nullptr);
    }
    if (!e) throw DOMException("Out of memory");
    holder.noteDetached(e);
    return e;
}

TmsNode newAttribute(TxmlDocHolder& holder, xmlDocPtr doc, const DOMString& namespaceURI,
                     const DOMString& qualifiedName, bool withNamespace) {
    holder.noteEdit();
    const std::string qname = U8(qualifiedName);
    const std::string uri = U8(namespaceURI);
    const bool declaration = qname == "xmlns" || qname.rfind("xmlns:", 0) == 0;
    if (declaration) {
        if (withNamespace && !uri.empty() && uri != xmlnsNamespace) throw DOMException(msgNamespace);
        checkName(qname, true);
        const std::string p = qname.size() > 6 ? qname.substr(6) : std::string();
        return TmsNode::of(holder.newFloatingNs(doc, X(""), p.empty() ? nullptr : X(p.c_str())));
    }
    xmlAttrPtr a = nullptr;
    if (withNamespace && !uri.empty()) {
        checkName(qname, true);
        if (uri == xmlnsNamespace) throw DOMException(msgNamespace);
        const std::string p = U8(PrefixOf(qualifiedName)), local = U8(LocalNameOf(qualifiedName));
        xmlNsPtr ns = nullptr;
        if (p == "xml" || uri == C(XML_XML_NAMESPACE)) {
            if (p != "xml" || uri != C(XML_XML_NAMESPACE)) throw DOMException(msgNamespace);
            ns = xmlNamespaceOf(doc);
        } else {
            ns = holder.newFloatingNs(doc, X(uri.c_str()), p.empty() ? nullptr : X(p.c_str()));
        }
        a = xmlNewDocProp(doc, X(local.c_str()), nullptr);
        if (a) a->ns = ns;
    } else {
        checkName(qname, false);
        a = xmlNewDocProp(doc, X(qname.c_str()), nullptr);
    }
    if (!a) throw DOMException("Out of memory");
    holder.noteDetached(asNode(a));
    return TmsNode::of(a);
}

xmlNodePtr newCharacterNode(TxmlDocHolder& holder, xmlDocPtr doc, DOMNodeType kind, const DOMString& data) {
    holder.noteEdit();
    const std::string v = U8(data);
    xmlNodePtr n = nullptr;
    if (kind == TEXT_NODE) n = xmlNewDocTextLen(doc, X(v.data()), static_cast<int>(v.size()));
    else if (kind == CDATA_SECTION_NODE) n = xmlNewCDataBlock(doc, X(v.data()), static_cast<int>(v.size()));
    else n = xmlNewDocComment(doc, X(v.c_str()));
    if (!n) throw DOMException("Out of memory");
    holder.noteDetached(n);
    return n;
}

xmlNodePtr newProcessingInstruction(TxmlDocHolder& holder, xmlDocPtr doc, const DOMString& target,
                                    const DOMString& data) {
    holder.noteEdit();
    const std::string t = U8(target);
    checkName(t, false);
    xmlNodePtr n = xmlNewDocPI(doc, X(t.c_str()), X(U8(data).c_str()));
    if (!n) throw DOMException("Out of memory");
    holder.noteDetached(n);
    return n;
}

xmlNodePtr newEntityReference(TxmlDocHolder& holder, xmlDocPtr doc, const DOMString& name) {
    holder.noteEdit();
    const std::string s = U8(name);
    checkName(s, false);
    xmlNodePtr n = xmlNewReference(doc, X(s.c_str()));
    if (!n) throw DOMException("Out of memory");
    holder.noteDetached(n);
    return n;
}

xmlNodePtr newFragment(TxmlDocHolder& holder, xmlDocPtr doc) {
    holder.noteEdit();
    xmlNodePtr n = xmlNewDocFragment(doc);
    if (!n) throw DOMException("Out of memory");
    holder.noteDetached(n);
    return n;
}

// ---- attributes ----

namespace {

std::vector<TmsNode> dtdIds(xmlNodePtr dtd) {
    std::vector<TmsNode> r;
    auto* d = reinterpret_cast<xmlDtdPtr>(dtd);
    if (d->ExternalID) r.push_back(TmsNode{TmsNode::dtdPublic, d});
    if (d->SystemID) r.push_back(TmsNode{TmsNode::dtdSystem, d});
    return r;
}

}  // namespace

int32_t attributeCount(xmlNodePtr element) {
    if (element && element->type == XML_DTD_NODE) return static_cast<int32_t>(dtdIds(element).size());
    if (!element || element->type != XML_ELEMENT_NODE) return 0;
    int32_t n = 0;
    for (xmlNsPtr d = element->nsDef; d; d = d->next) ++n;
    for (xmlAttrPtr a = element->properties; a; a = a->next) ++n;
    return n;
}

TmsNode attributeAt(xmlNodePtr element, int32_t index) {
    if (element && element->type == XML_DTD_NODE) {
        const std::vector<TmsNode> ids = dtdIds(element);
        return index >= 0 && index < static_cast<int32_t>(ids.size()) ? ids[static_cast<size_t>(index)] : TmsNode{};
    }
    if (!element || element->type != XML_ELEMENT_NODE || index < 0) return {};
    for (xmlNsPtr d = element->nsDef; d; d = d->next)
        if (index-- == 0) return TmsNode::of(d);
    for (xmlAttrPtr a = element->properties; a; a = a->next)
        if (index-- == 0) return TmsNode::of(a);
    return {};
}

namespace {

// Whether "prefix:name" (or "name" without a prefix) spells the qualified name.
bool spells(const std::string& qname, const xmlChar* prefix, const xmlChar* name) {
    const size_t pl = prefix ? static_cast<size_t>(xmlStrlen(prefix)) : 0;
    const size_t nl = static_cast<size_t>(xmlStrlen(name));
    if (!prefix) return qname.size() == nl && std::memcmp(qname.data(), name, nl) == 0;
    return qname.size() == pl + 1 + nl && std::memcmp(qname.data(), prefix, pl) == 0 && qname[pl] == ':' &&
           std::memcmp(qname.data() + pl + 1, name, nl) == 0;
}

}  // namespace

TmsNode findAttribute(xmlNodePtr element, const DOMString& qualifiedName) {
    if (element && element->type == XML_DTD_NODE) {
        for (const TmsNode& id : dtdIds(element))
            if (dtdIdName(id) == qualifiedName) return id;
        return {};
    }
    if (!element || element->type != XML_ELEMENT_NODE) return {};
    const std::string qname = U8(qualifiedName);
    for (xmlNsPtr d = element->nsDef; d; d = d->next)
        if (d->prefix ? spells(qname, X("xmlns"), d->prefix) : qname == "xmlns") return TmsNode::of(d);
    for (xmlAttrPtr a = element->properties; a; a = a->next)
        if (spells(qname, a->ns ? a->ns->prefix : nullptr, a->name)) return TmsNode::of(a);
    return {};
}

TmsNode findAttributeNS(xmlNodePtr element, const DOMString& namespaceURI, const DOMString& localName) {
    if (element && element->type == XML_DTD_NODE) return namespaceURI.empty() ? findAttribute(element, localName) : TmsNode{};
    if (!element || element->type != XML_ELEMENT_NODE) return {};
    const std::string uri = U8(namespaceURI), local = U8(localName);
    if (uri == xmlnsNamespace) {
        for (xmlNsPtr d = element->nsDef; d; d = d->next)
            if (d->prefix ? local == C(d->prefix) : local == "xmlns") return TmsNode::of(d);
        return {};
    }
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        const bool sameNs = a->ns ? uri == C(a->ns->href) : uri.empty();
        if (sameNs && local == C(a->name)) return TmsNode::of(a);
    }
    return {};
}

TmsNode setAttributeNode(TxmlDocHolder& holder, xmlNodePtr element, const TmsNode& attr) {
    holder.noteEdit();
    if (element && element->type == XML_DTD_NODE) throw DOMException(msgReadOnly);
    if (!element || element->type != XML_ELEMENT_NODE || attr.dtdOfId()) throw DOMException(msgHierarchy);
    if (xmlNsPtr ns = attr.ns()) {
        xmlNsPtr same = nullptr;
        for (xmlNsPtr d = element->nsDef; d; d = d->next) {
            if (d == ns) return {};
            if (xmlStrEqual(d->prefix, ns->prefix)) same = d;
        }
        // Only a free declaration can go on: one that stands on another element is in use.
        if (!holder.claimFloatingNs(ns)) throw DOMException(msgHierarchy);
        xmlNsPtr* link = &element->nsDef;
        while (*link && *link != same) link = &(*link)->next;
        ns->next = same ? same->next : nullptr;
        *link = ns;
        ++holder.mutations;
        if (!same) return {};
        // The nodes that used the replaced declaration now use this one.
        for (xmlNodePtr n = element; n; n = nextElementIn(element, n)) {
            if (n->ns == same) n->ns = ns;
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                if (a->ns == same) a->ns = ns;
        }
        holder.retireNs(element->doc, same);
        return TmsNode::of(same);
    }
    xmlNodePtr a = attr.n();
    if (!a || a->type != XML_ATTRIBUTE_NODE) throw DOMException(msgHierarchy);
    if (a->parent == element) return {};
    if (a->parent) throw DOMException(msgHierarchy);
    if (a->doc != element->doc) a = asNode(copyAttribute(holder, element->doc, asAttr(a)));
    xmlAttrPtr same = nullptr;
    for (xmlAttrPtr p = element->properties; p && !same; p = p->next) {
        const bool match = asAttr(a)->ns ? p->ns && xmlStrEqual(p->ns->href, asAttr(a)->ns->href)
                                         : p->ns == nullptr;
        if (match && xmlStrEqual(p->name, a->name)) same = p;
    }
    holder.noteAttached(a);
    a->parent = element;
    if (same) {
        a->prev = asNode(same)->prev;
        a->next = asNode(same)->next;
        if (a->prev) a->prev->next = a;
        else element->properties = asAttr(a);
        if (a->next) a->next->prev = a;
        asNode(same)->parent = asNode(same)->prev = asNode(same)->next = nullptr;
        holder.noteDetached(asNode(same));
    } else {
        xmlAttrPtr last = element->properties;
        while (last && last->next) last = last->next;
        a->prev = asNode(last);
        a->next = nullptr;
        if (last) last->next = asAttr(a);
        else element->properties = asAttr(a);
    }
    fixNamespace(element, asAttr(a)->ns);
    return same ? TmsNode::of(same) : TmsNode{};
}

void removeAttributeNode(TxmlDocHolder& holder, xmlNodePtr element, const TmsNode& attr) {
    holder.noteEdit();
    if (element && element->type == XML_DTD_NODE) throw DOMException(msgReadOnly);
    if (!element || element->type != XML_ELEMENT_NODE) throw DOMException(msgNotFound);
    if (xmlNsPtr ns = attr.ns()) {
        for (xmlNsPtr* p = &element->nsDef; *p; p = &(*p)->next)
            if (*p == ns) {
                *p = ns->next;
                holder.retireNs(element->doc, ns);
                ++holder.mutations;
                return;
            }
        throw DOMException(msgNotFound);
    }
    xmlNodePtr a = attr.n();
    if (!a || a->type != XML_ATTRIBUTE_NODE || a->parent != element) throw DOMException(msgNotFound);
    unlinkRaw(a);
    holder.noteDetached(a);
}

void setAttribute(TxmlDocHolder& holder, xmlNodePtr element, const DOMString& qualifiedName,
                  const DOMString& value) {
    holder.noteEdit();
    if (!element || element->type != XML_ELEMENT_NODE) throw DOMException(msgHierarchy);
    TmsNode existing = findAttribute(element, qualifiedName);
    if (existing.kind != TmsNode::none) {
        setNodeValue(holder, existing, value);
        return;
    }
    const std::string qname = U8(qualifiedName);
    TmsNode attr;
    const size_t colon = qname.find(':');
    xmlNsPtr ns = nullptr;
    if (qname != "xmlns" && qname.rfind("xmlns:", 0) != 0 && colon != std::string::npos)
        ns = xmlSearchNs(element->doc, element, X(qname.substr(0, colon).c_str()));
    if (ns) {
        checkName(qname, true);
        xmlAttrPtr a = xmlNewDocProp(element->doc, X(qname.substr(colon + 1).c_str()), nullptr);
        if (!a) throw DOMException("Out of memory");
        a->ns = ns;
        holder.noteDetached(asNode(a));
        attr = TmsNode::of(a);
    } else {
        attr = newAttribute(holder, element->doc, {}, qualifiedName, false);
    }
    setNodeValue(holder, attr, value);
    setAttributeNode(holder, element, attr);
}

// ---- document types ----

std::vector<TmsNode> entitiesOf(xmlDtdPtr dtd) {
    std::vector<TmsNode> r;
    if (!dtd) return r;
    for (xmlNodePtr c = dtd->children; c; c = c->next)
        if (c->type == XML_ENTITY_DECL) r.push_back(TmsNode::of(c));
    return r;
}

std::vector<TmsNode> notationsOf(xmlDtdPtr dtd) {
    std::vector<TmsNode> r;
    if (!dtd || !dtd->notations) return r;
    xmlHashScan(static_cast<xmlHashTablePtr>(dtd->notations),
                [](void* payload, void* data, const xmlChar*) {
                    static_cast<std::vector<TmsNode>*>(data)->push_back(TmsNode{TmsNode::notation, payload});
                },
                &r);
    std::sort(r.begin(), r.end(), [](const TmsNode& a, const TmsNode& b) {
        return xmlStrcmp(a.notationPtr()->name, b.notationPtr()->name) < 0;
    });
    return r;
}

// ---- searching ----

std::vector<TmsNode> elementsByTagName(xmlNodePtr root, const DOMString& name) {
    std::vector<TmsNode> r;
    const bool all = name == u"*";
    const std::string qname = U8(name);
    xmlNodePtr n = firstDomChild(root);
    while (n) {
        if (n->type == XML_ELEMENT_NODE) {
            if (all || spells(qname, n->ns ? n->ns->prefix : nullptr, n->name)) r.push_back(TmsNode::of(n));
            if (xmlNodePtr c = firstDomChild(n)) {
                n = c;
                continue;
            }
        }
        while (n && n != root) {
            if (xmlNodePtr s = nextDomSibling(n)) {
                n = s;
                break;
            }
            n = n->parent;
        }
        if (n == root) break;
    }
    return r;
}

}  // namespace trevix::msxml
