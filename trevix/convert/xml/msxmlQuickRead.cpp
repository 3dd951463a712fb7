#include "trevix/convert/xml/msxmlQuickRead.h"

#include <emmintrin.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/dict.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlstring.h>

#include "trevix/convert/xml/msxmlArena.h"
#include "trevix/convert/xml/xmldom.h"

namespace trevix::msxml {

namespace {

thread_local bool tlsFullParse = false;

using uchar = unsigned char;

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// The full parser's limits without XML_PARSE_HUGE: beyond them it fails, so such texts are left
// to it.
constexpr size_t maxTextLength = 10000000;
constexpr size_t maxNameLength = 50000;
constexpr size_t maxDepth = 255;

constexpr std::string_view xmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view xmlnsNamespace = "http://www.w3.org/2000/xmlns/";

bool isBlank(uchar c) { return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D; }

// ASCII name characters: bit 1 may start a name, bit 2 may follow.
struct TnameTable {
    uchar t[256] = {};
    constexpr TnameTable() {
        for (int c = 'a'; c <= 'z'; ++c) t[c] = 3;
        for (int c = 'A'; c <= 'Z'; ++c) t[c] = 3;
        t['_'] = t[':'] = 3;
        for (int c = '0'; c <= '9'; ++c) t[c] = 2;
        t['-'] = t['.'] = 2;
    }
};
constexpr TnameTable nameTable;

// The length of the UTF-8 sequence of one XML character beyond ASCII at p; 0 when it is none.
size_t multiByteChar(const uchar* p, const uchar* end) {
    const uchar c = *p;
    const size_t left = static_cast<size_t>(end - p);
    auto cont = [&](size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && p[1] < 0xA0) return 0;  // overlong
        if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogates
        if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE) return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && p[1] < 0x90) return 0;
        if (c == 0xF4 && p[1] >= 0x90) return 0;
        return 4;
    }
    return 0;
}

// The bytes from p up to the first that is not plain character data: '<', '&', ']', a control
// character other than tab and line feed, or a byte of a multi-byte character. Sixteen at a time.
size_t plainTextRun(const uchar* p, const uchar* end) {
    const uchar* s = p;
    const __m128i space = _mm_set1_epi8(0x20), lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t');
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), rb = _mm_set1_epi8(']');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Compared signed, bytes from 0x80 are below the space too.
        __m128i stop =
            _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, tab)), _mm_cmplt_epi8(v, space));
        stop = _mm_or_si128(
            stop, _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, rb))));
        if (const int m = _mm_movemask_epi8(stop)) return static_cast<size_t>(p - s) + __builtin_ctz(m);
        p += 16;
    }
    while (p < end) {
        const uchar c = *p;
        if ((c < 0x20 && c != '\n' && c != '\t') || c >= 0x80 || c == '<' || c == '&' || c == ']') break;
        ++p;
    }
    return static_cast<size_t>(p - s);
}

// The same for an attribute value: up to its quote, '<', '&', any control character or a byte of
// a multi-byte character.
size_t plainValueRun(const uchar* p, const uchar* end, uchar quote) {
    const uchar* s = p;
    const __m128i space = _mm_set1_epi8(0x20), q = _mm_set1_epi8(static_cast<char>(quote));
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stop = _mm_or_si128(
            _mm_cmplt_epi8(v, space),
            _mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp))));
        if (const int m = _mm_movemask_epi8(stop)) return static_cast<size_t>(p - s) + __builtin_ctz(m);
        p += 16;
    }
    while (p < end) {
        const uchar c = *p;
        if (c < 0x20 || c >= 0x80 || c == quote || c == '<' || c == '&') break;
        ++p;
    }
    return static_cast<size_t>(p - s);
}

bool isXmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
        (c >= 0x10000 && c <= 0x10FFFF);
}

// Names interned in the document's dictionary, with a small cache before it: a document uses few
// of them, over and over.
class TnameCache {
public:
    explicit TnameCache(xmlDictPtr dict) : dict_(dict) {}
    // readable: how many bytes from s may be read (at least n); from sixteen on, a name of up to
    // sixteen bytes is compared with its entry in one step.
    const xmlChar* get(const char* s, size_t n, size_t readable) {
        const size_t h = n == 0 ? 0
                                : n * 0x9E3779B1u + static_cast<uchar>(s[0]) * 31u +
                static_cast<uchar>(s[n - 1]) * 131u + static_cast<uchar>(s[n / 2]) * 7u;
        Tentry& e = entries_[(h ^ (h >> 7)) & (size - 1)];
        if (e.name && e.length == n) {
            if (n <= sizeof e.key && readable >= sizeof e.key) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(e.key));
                const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, k)));
                const unsigned wanted = (1u << n) - 1;
                if ((same & wanted) == wanted) return e.name;
            } else if (std::memcmp(e.name, s, n) == 0) {
                return e.name;
            }
        }
        const xmlChar* name = xmlDictLookup(dict_, X(s), static_cast<int>(n));
        if (name) {
            e.name = name;
            e.length = n;
            std::memset(e.key, 0, sizeof e.key);
            std::memcpy(e.key, s, n < sizeof e.key ? n : sizeof e.key);
        }
        return name;
    }

private:
    struct Tentry {
        const xmlChar* name = nullptr;
        size_t length = 0;
        alignas(16) char key[16] = {};  // the name's first bytes
    };
    static constexpr size_t size = 256;
    xmlDictPtr dict_;
    Tentry entries_[size];
};

struct Tspan {
    const char* p = nullptr;
    size_t n = 0;
    std::string_view view() const { return {p, n}; }
};

// An attribute of a start tag as written.
struct Tattr {
    Tspan qname;
    size_t colon = 0;  // the position of the prefix's colon in qname; 0 for none
    const xmlChar* name = nullptr;  // of a name without a prefix, in the dictionary
    Tspan value;
    bool plain = false;  // the value needs no decoding
    bool declaration = false;
    xmlNsPtr ns = nullptr;
};

struct Tframe {
    xmlNodePtr node;
    xmlNsPtr defaultNs;
    std::string qname;
    bool spacePreserved;  // by xml:space="preserve" on the element or the nearest ancestor saying
};

class TquickReader {
public:
    TquickReader(const char* text, size_t size, const TquickReadOptions& options)
        : p_(reinterpret_cast<const uchar*>(text)), end_(p_ + size), released_(p_), options_(options) {}

    bool read(TquickReadResult& result);

private:
    bool declaration();
    bool misc();
    bool startTag();
    bool endTag();
    bool content();
    bool comment(xmlNodePtr parent);
    bool text(const Tframe& parent);
    bool name(Tspan& out, size_t& colon);
    bool attrValue(Tattr& a);
    bool namespaces(xmlNodePtr node, xmlNsPtr& defaultNs);
    bool attributes(xmlNodePtr node, bool declares);
    // The references and line ends of a text or a value decoded into scratch_.
    bool decode(const Tspan& s, bool value);
    // Past one character beyond ASCII; false when there is none.
    bool skipMultiByte() {
        const size_t n = multiByteChar(p_, end_);
        p_ += n;
        return n != 0;
    }
    void skipBlanks() {
        while (p_ < end_ && isBlank(*p_)) ++p_;
    }
    // The bytes of the text from p on.
    size_t readable(const char* p) const { return static_cast<size_t>(reinterpret_cast<const char*>(end_) - p); }
    bool startsWith(std::string_view s) const {
        return static_cast<size_t>(end_ - p_) >= s.size() && std::memcmp(p_, s.data(), s.size()) == 0;
    }
    static void append(xmlNodePtr parent, xmlNodePtr child) {
        child->parent = parent;
        child->prev = parent->last;
        if (parent->last)
            parent->last->next = child;
        else
            parent->children = child;
        parent->last = child;
    }
    bool keepsBlanks(const Tframe& f) const { return options_.preserveWhiteSpace || f.spacePreserved; }

    // The pages of a mapped file before the position go now and then; nothing refers to them.
    void releaseRead() {
        constexpr size_t step = 1u << 20;
        if (!options_.mappedFile || static_cast<size_t>(p_ - released_) < step) return;
        static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto from = reinterpret_cast<uintptr_t>(released_) & ~(page - 1);
        const auto to = reinterpret_cast<uintptr_t>(p_) & ~(page - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        released_ = p_;
    }
    // The nodes of the tree, made in the document's arena as libxml2's constructors make them.
    template <class T>
    T* allocateNode() {
        return static_cast<T*>(arena_->allocate(sizeof(T)));
    }
    xmlNodePtr newText(const char* t, size_t n) { return newCharacters(XML_TEXT_NODE, xmlStringText, t, n); }
    xmlNodePtr newCharacters(xmlElementType type, const xmlChar* name, const char* t, size_t n) {
        xmlNodePtr node = allocateNode<xmlNode>();
        if (!node) return nullptr;
        node->type = type;
        node->name = name;
        node->doc = doc_;
        node->content = arena_->copy(t, n);
        return node->content ? node : nullptr;
    }
    xmlNodePtr newElement(const xmlChar* name) {
        xmlNodePtr node = allocateNode<xmlNode>();
        if (!node) return nullptr;
        node->type = XML_ELEMENT_NODE;
        node->name = name;
        node->doc = doc_;
        return node;
    }
    xmlAttrPtr newAttribute(xmlNodePtr element, xmlNsPtr ns, const xmlChar* name) {
        xmlAttrPtr attr = allocateNode<xmlAttr>();
        if (!attr) return nullptr;
        attr->type = XML_ATTRIBUTE_NODE;
        attr->name = name;
        attr->ns = ns;
        attr->parent = element;
        attr->doc = doc_;
        return attr;
    }

    const uchar* p_;
    const uchar* end_;
    const uchar* released_;
    const TquickReadOptions& options_;
    TxmlArena* arena_ = nullptr;
    xmlDocPtr doc_ = nullptr;
    TnameCache* names_ = nullptr;
    std::vector<Tframe> stack_;
    std::vector<Tattr> attrs_;
    std::string scratch_;
    size_t spaceAttr_ = SIZE_MAX;  // the xml:space attribute of the start tag read
    int64_t elements_ = 0;
};

bool TquickReader::name(Tspan& out, size_t& colon) {
    const uchar* s = p_;
    if (p_ >= end_ || !(nameTable.t[*p_] & 1)) return false;
    colon = 0;
    while (p_ < end_ && nameTable.t[*p_]) {
        if (*p_ == ':') {
            if (colon) return false;  // no qualified name
            colon = static_cast<size_t>(p_ - s);
        }
        ++p_;
    }
    // Names of other characters than ASCII ones are the full parser's.
    if (p_ < end_ && *p_ >= 0x80) return false;
    out = {reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s)};
    if (out.n > maxNameLength || out.p[0] == ':') return false;
    // A local name starts as a name does.
    if (colon && (colon + 1 == out.n || !(nameTable.t[static_cast<uchar>(out.p[colon + 1])] & 1))) return false;
    return true;
}

bool TquickReader::decode(const Tspan& s, bool value) {
    scratch_.clear();
    const char* p = s.p;
    const char* end = s.p + s.n;
    while (p < end) {
        const char c = *p;
        if (c == '&') {
            const char* semi = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(end - p)));
            if (!semi) return false;
            const std::string_view ref(p + 1, static_cast<size_t>(semi - p - 1));
            if (ref == "lt")
                scratch_ += '<';
            else if (ref == "gt")
                scratch_ += '>';
            else if (ref == "amp")
                scratch_ += '&';
            else if (ref == "apos")
                scratch_ += '\'';
            else if (ref == "quot")
                scratch_ += '"';
            else if (ref.size() >= 2 && ref[0] == '#') {
                uint32_t code = 0;
                const bool hex = ref[1] == 'x';
                const size_t from = hex ? 2 : 1;
                if (from >= ref.size() || ref.size() - from > 7) return false;
                for (size_t i = from; i < ref.size(); ++i) {
                    const char d = ref[i];
                    uint32_t v;
                    if (d >= '0' && d <= '9')
                        v = static_cast<uint32_t>(d - '0');
                    else if (hex && d >= 'a' && d <= 'f')
                        v = static_cast<uint32_t>(d - 'a' + 10);
                    else if (hex && d >= 'A' && d <= 'F')
                        v = static_cast<uint32_t>(d - 'A' + 10);
                    else
                        return false;
                    code = code * (hex ? 16 : 10) + v;
                }
                if (!isXmlChar(code)) return false;
                scratch_ += domToUtf8(code < 0x10000 ? DOMString(1, static_cast<char16_t>(code))
                                                     : DOMString{static_cast<char16_t>(0xD7C0 + (code >> 10)),
                                                                 static_cast<char16_t>(0xDC00 | (code & 0x3FF))});
            } else {
                return false;  // an entity a document type would declare
            }
            p = semi + 1;
        } else if (c == '\r') {
            // Line ends are line feeds; in a value, line ends and tabs are spaces.
            scratch_ += value ? ' ' : '\n';
            if (p + 1 < end && p[1] == '\n') ++p;
            ++p;
        } else if (value && (c == '\n' || c == '\t')) {
            scratch_ += ' ';
            ++p;
        } else {
            scratch_ += c;
            ++p;
        }
    }
    return true;
}

bool TquickReader::attrValue(Tattr& a) {
    if (p_ >= end_ || (*p_ != '"' && *p_ != '\'')) return false;
    const uchar quote = *p_++;
    const uchar* s = p_;
    bool plain = true;
    for (;;) {
        p_ += plainValueRun(p_, end_, quote);
        if (p_ >= end_) return false;
        const uchar c = *p_;
        if (c == quote) break;
        if (c == '<') return false;
        if (c == '&' || c == '\t' || c == '\n' || c == '\r') {
            plain = false;
            ++p_;
        } else if (c >= 0x80) {
            if (!skipMultiByte()) return false;
        } else {
            return false;  // a control character
        }
    }
    a.value = {reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s)};
    a.plain = plain;
    ++p_;
    return a.value.n <= maxTextLength;
}

bool TquickReader::namespaces(xmlNodePtr node, xmlNsPtr& defaultNs) {
    xmlNsPtr last = nullptr;
    for (Tattr& a : attrs_) {
        const bool isDefault = a.qname.view() == "xmlns";
        const bool isPrefix = a.colon == 5 && a.qname.view().substr(0, 5) == "xmlns";
        if (!isDefault && !isPrefix) continue;
        a.declaration = true;
        if (a.value.n == 0) return false;  // a namespace undeclared, or an empty one
        if (!a.plain && !decode(a.value, true)) return false;
        const std::string href = a.plain ? std::string(a.value.p, a.value.n) : scratch_;
        if (href == xmlNamespace || href == xmlnsNamespace) return false;
        xmlURIPtr uri = xmlParseURI(href.c_str());
        if (!uri) return false;  // not a URI
        xmlFreeURI(uri);
        std::string prefix;
        if (isPrefix) {
            prefix.assign(a.qname.p + 6, a.qname.n - 6);
            if (prefix == "xml" || prefix == "xmlns") return false;
        }
        xmlNsPtr ns = allocateNode<xmlNs>();
        if (!ns) return false;
        ns->type = XML_LOCAL_NAMESPACE;
        ns->href = arena_->copy(href.data(), href.size());
        if (isPrefix) ns->prefix = arena_->copy(prefix.data(), prefix.size());
        if (!ns->href || (isPrefix && !ns->prefix)) return false;
        if (last)
            last->next = ns;
        else
            node->nsDef = ns;
        last = ns;
        if (isDefault) defaultNs = ns;
    }
    return true;
}

bool TquickReader::attributes(xmlNodePtr node, bool declares) {
    xmlAttrPtr last = nullptr;
    for (size_t i = 0; i < attrs_.size(); ++i) {
        Tattr& a = attrs_[i];
        if (declares && a.declaration) continue;
        xmlNsPtr ns = nullptr;
        const xmlChar* aname;
        if (a.colon) {
            const std::string prefix(a.qname.p, a.colon);
            const std::string_view local = a.qname.view().substr(a.colon + 1);
            if (prefix == "xml" && local == "id") return false;  // an identifier the document registers
            if (prefix == "xml" && local == "space") spaceAttr_ = i;
            ns = xmlSearchNs(doc_, node, X(prefix.c_str()));
            if (!ns) return false;  // an undeclared prefix
            for (size_t j = 0; j < i; ++j) {
                const Tattr& b = attrs_[j];
                if (b.colon && !b.declaration && b.ns && xmlStrEqual(b.ns->href, ns->href) &&
                    b.qname.view().substr(b.colon + 1) == local)
                    return false;  // one name of one namespace twice
            }
            a.ns = ns;
            aname = names_->get(local.data(), local.size(), readable(local.data()));
        } else {
            aname = a.name;
        }
        if (!aname) return false;
        xmlAttrPtr attr = newAttribute(node, ns, aname);
        if (!attr) return false;
        if (last) {
            last->next = attr;
            attr->prev = last;
        } else {
            node->properties = attr;
        }
        last = attr;
        if (!a.plain && !decode(a.value, true)) return false;
        xmlNodePtr t = a.plain ? newText(a.value.p, a.value.n) : newText(scratch_.data(), scratch_.size());
        if (!t) return false;
        attr->children = attr->last = t;
        t->parent = reinterpret_cast<xmlNodePtr>(attr);
    }
    return true;
}

bool TquickReader::startTag() {
    releaseRead();
    ++p_;  // '<'
    Tspan qname;
    size_t colon;
    if (!name(qname, colon)) return false;
    attrs_.clear();
    bool empty;
    bool declares = false;
    for (;;) {
        const uchar* before = p_;
        skipBlanks();
        if (p_ >= end_) return false;
        if (*p_ == '>') {
            ++p_;
            empty = false;
            break;
        }
        if (*p_ == '/') {
            if (p_ + 1 >= end_ || p_[1] != '>') return false;
            p_ += 2;
            empty = true;
            break;
        }
        if (p_ == before) return false;  // attributes stand apart
        Tattr& a = attrs_.emplace_back();
        if (!name(a.qname, a.colon)) return false;
        skipBlanks();
        if (p_ >= end_ || *p_ != '=') return false;
        ++p_;
        skipBlanks();
        if (!attrValue(a)) return false;
        if (!a.colon && !(a.name = names_->get(a.qname.p, a.qname.n, readable(a.qname.p)))) return false;
        // An attribute twice: the same name of the dictionary, or the same qualified name.
        for (size_t j = 0; j + 1 < attrs_.size(); ++j) {
            const Tattr& b = attrs_[j];
            if (a.colon ? b.colon && b.qname.view() == a.qname.view() : b.name == a.name) return false;
        }
        if (a.qname.view().substr(0, 5) == "xmlns" && (a.qname.n == 5 || a.colon == 5)) declares = true;
    }
    if (++elements_ > options_.maxElements) return false;
    if (stack_.size() >= maxDepth) return false;

    const std::string_view prefix = qname.view().substr(0, colon);
    if (colon && (prefix == "xmlns" || prefix == "xml")) return false;
    const xmlChar* local =
        colon ? names_->get(qname.p + colon + 1, qname.n - colon - 1, readable(qname.p + colon + 1))
              : names_->get(qname.p, qname.n, readable(qname.p));
    if (!local) return false;
    xmlNodePtr node = newElement(local);
    if (!node) return false;
    Tframe* parent = stack_.empty() ? nullptr : &stack_.back();
    append(parent ? parent->node : reinterpret_cast<xmlNodePtr>(doc_), node);
    xmlNsPtr defaultNs = parent ? parent->defaultNs : nullptr;
    if (declares && !namespaces(node, defaultNs)) return false;
    if (colon) {
        node->ns = xmlSearchNs(doc_, node, X(std::string(prefix).c_str()));
        if (!node->ns) return false;  // an undeclared prefix
    } else {
        node->ns = defaultNs;
    }
    spaceAttr_ = SIZE_MAX;
    if (!attributes(node, declares)) return false;
    if (empty) return true;
    // xml:space as xmlNodeGetSpacePreserve reads it: "preserve" or "default" says, any other value
    // leaves it to the parent.
    bool preserved = parent && parent->spacePreserved;
    if (spaceAttr_ != SIZE_MAX) {
        for (xmlAttrPtr a = node->properties; a; a = a->next)
            if (a->ns == attrs_[spaceAttr_].ns && xmlStrEqual(a->name, X("space"))) {
                const xmlChar* v = a->children ? a->children->content : nullptr;
                if (xmlStrEqual(v, X("preserve")))
                    preserved = true;
                else if (xmlStrEqual(v, X("default")))
                    preserved = false;
            }
    }
    stack_.push_back(Tframe{node, defaultNs, std::string(qname.p, qname.n), preserved});
    return true;
}

bool TquickReader::endTag() {
    p_ += 2;  // "</"
    Tspan qname;
    size_t colon;
    if (!name(qname, colon)) return false;
    skipBlanks();
    if (p_ >= end_ || *p_ != '>') return false;
    ++p_;
    if (stack_.empty() || stack_.back().qname != qname.view()) return false;
    stack_.pop_back();
    return true;
}

bool TquickReader::comment(xmlNodePtr parent) {
    p_ += 4;  // "<!--"
    const uchar* s = p_;
    for (;;) {
        if (p_ + 1 >= end_) return false;
        const uchar c = *p_;
        if (c == '-' && p_[1] == '-') break;
        if (c >= 0x80) {
            if (!skipMultiByte()) return false;
        } else if (c < 0x20 && c != '\t' && c != '\n') {
            return false;  // a control character, or a line end to be made a line feed
        } else {
            ++p_;
        }
    }
    if (p_ + 2 >= end_ || p_[2] != '>') return false;  // "--" within a comment
    const size_t n = static_cast<size_t>(p_ - s);
    p_ += 3;
    xmlNodePtr node = newCharacters(XML_COMMENT_NODE, xmlStringComment, reinterpret_cast<const char*>(s), n);
    if (!node) return false;
    append(parent, node);
    return true;
}

bool TquickReader::text(const Tframe& parent) {
    const uchar* s = p_;
    bool plain = true;
    for (;;) {
        p_ += plainTextRun(p_, end_);
        if (p_ >= end_) return false;  // the text runs to the end
        const uchar c = *p_;
        if (c == '<') break;
        if (c == '&' || c == '\r') {
            plain = false;
            ++p_;
        } else if (c == ']') {
            if (end_ - p_ >= 3 && p_[1] == ']' && p_[2] == '>') return false;
            ++p_;
        } else if (c >= 0x80) {
            if (!skipMultiByte()) return false;
        } else {
            return false;  // a control character
        }
    }
    const Tspan span{reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s)};
    if (span.n > maxTextLength) return false;
    if (!plain && !decode(span, false)) return false;
    const char* t = plain ? span.p : scratch_.data();
    const size_t n = plain ? span.n : scratch_.size();
    // A text of blanks only goes, unless xml:space keeps it.
    size_t i = 0;
    while (i < n && isBlank(static_cast<uchar>(t[i]))) ++i;
    if (i == n && !keepsBlanks(parent)) return true;
    xmlNodePtr node = newText(t, n);
    if (!node) return false;
    append(parent.node, node);
    return true;
}

bool TquickReader::content() {
    while (!stack_.empty()) {
        if (p_ >= end_) return false;
        Tframe& f = stack_.back();
        if (*p_ != '<') {
            // Blanks before markup, the most common text, are looked at first.
            const uchar* s = p_;
            skipBlanks();
            if (p_ < end_ && *p_ == '<' && !keepsBlanks(f)) continue;
            p_ = s;
            if (!text(f)) return false;
            continue;
        }
        if (p_ + 1 >= end_) return false;
        const uchar next = p_[1];
        if (next == '/') {
            if (!endTag()) return false;
        } else if (next == '!') {
            if (!startsWith("<!--") || !comment(f.node)) return false;  // CDATA sections are the full parser's
        } else if (next == '?') {
            return false;  // and so are processing instructions
        } else if (!startTag()) {
            return false;
        }
    }
    return true;
}

// Comments and blanks outside the root.
bool TquickReader::misc() {
    for (;;) {
        skipBlanks();
        if (!startsWith("<!--")) return true;
        if (!comment(reinterpret_cast<xmlNodePtr>(doc_))) return false;
    }
}

bool TquickReader::declaration() {
    if (!startsWith("<?xml") || end_ - p_ < 6 || !isBlank(p_[5])) return true;
    const uchar* at = p_ + 5;
    const uchar* close = at;
    while (close + 1 < end_ && !(close[0] == '?' && close[1] == '>')) ++close;
    if (close + 1 >= end_) return false;
    // version, then encoding and standalone, each name="value"
    p_ = at;
    std::string names[3], values[3];
    int count = 0;
    for (;;) {
        const uchar* before = p_;
        skipBlanks();
        if (p_ == close) break;
        if (p_ == before || count == 3) return false;
        const uchar* n = p_;
        while (p_ < close && *p_ >= 'a' && *p_ <= 'z') ++p_;
        names[count].assign(reinterpret_cast<const char*>(n), static_cast<size_t>(p_ - n));
        skipBlanks();
        if (p_ >= close || *p_ != '=') return false;
        ++p_;
        skipBlanks();
        if (p_ >= close || (*p_ != '"' && *p_ != '\'')) return false;
        const uchar q = *p_++;
        const uchar* v = p_;
        while (p_ < close && *p_ != q) {
            if (*p_ < 0x20 || *p_ >= 0x80) return false;
            ++p_;
        }
        if (p_ >= close) return false;
        values[count].assign(reinterpret_cast<const char*>(v), static_cast<size_t>(p_ - v));
        ++p_;
        ++count;
    }
    if (count == 0 || names[0] != "version" || values[0] != "1.0") return false;
    doc_->standalone = -2;  // declared without saying
    int i = 1;
    if (i < count && names[i] == "encoding") {
        const std::string& e = values[i];
        if (!options_.ignoreEncoding) {
            if (xmlStrcasecmp(X(e.c_str()), X("UTF-8")) != 0 && xmlStrcasecmp(X(e.c_str()), X("UTF8")) != 0)
                return false;
            doc_->encoding = xmlStrdup(X(e.c_str()));
        }
        ++i;
    }
    if (i < count && names[i] == "standalone") {
        if (values[i] == "yes")
            doc_->standalone = 1;
        else if (values[i] == "no")
            doc_->standalone = 0;
        else
            return false;
        ++i;
    }
    if (i != count) return false;
    const uchar* a = at;
    const uchar* b = close;
    while (a < b && isBlank(*a)) ++a;
    while (b > a && isBlank(b[-1])) --b;
    const xmlChar* target = names_->get("xml", 3, 3);
    xmlNodePtr pi = target ? newCharacters(XML_PI_NODE, target, reinterpret_cast<const char*>(a),
                                           static_cast<size_t>(b - a))
                           : nullptr;
    if (!pi) return false;
    append(reinterpret_cast<xmlNodePtr>(doc_), pi);
    p_ = close + 2;
    return true;
}

bool TquickReader::read(TquickReadResult& result) {
    doc_ = TxmlArena::newDocument(arena_);
    if (!doc_) return false;
    doc_->dict = xmlDictCreate();
    doc_->standalone = -1;
    doc_->parseFlags = options_.parseFlags;
    if (!options_.url.empty()) doc_->URL = xmlPathToURI(X(options_.url.c_str()));
    bool ok = doc_->dict != nullptr;
    if (ok) {
        TnameCache names(doc_->dict);
        names_ = &names;
        ok = declaration() && misc() && startsWith("<") && end_ - p_ >= 2 && (nameTable.t[p_[1]] & 1) &&
            startTag() && content() && misc() && p_ == end_;
        names_ = nullptr;
    }
    if (!ok) {
        xmlFreeDoc(doc_);  // and its arena with it
        doc_ = nullptr;
        arena_ = nullptr;
        result = TquickReadResult{};
        return false;
    }
    doc_->properties = XML_DOC_WELLFORMED | XML_DOC_DTDVALID | XML_DOC_NSVALID;
    result.doc = doc_;
    return true;
}

}  // namespace

bool quickRead(const char* text, size_t size, const TquickReadOptions& options, TquickReadResult& result) {
    result = TquickReadResult{};
    if (tlsFullParse || !text || size < 4) return false;
    TquickReader reader(text, size, options);
    return reader.read(result);
}

TxmlFullParse::TxmlFullParse() : outer_(tlsFullParse) { tlsFullParse = true; }
TxmlFullParse::~TxmlFullParse() { tlsFullParse = outer_; }
bool TxmlFullParse::active() { return tlsFullParse; }

}  // namespace trevix::msxml
