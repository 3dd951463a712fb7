#include "trevix/convert/xml/xmldom.h"

#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trevix/foundation/vxUnicode.h"

namespace trevix {

// ---- text ----

namespace {

// n bytes widened to n UTF-16 units at d, when they are all ASCII; false (d then holds anything)
// when one is not. 16, 8 or 4 bytes at a time, the last piece overlapping the one before.
bool widenAscii(const unsigned char* p, size_t n, char16_t* d) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto piece = [&](size_t at, size_t bytes) {
        __m128i b;
        if (bytes == 16) b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        else if (bytes == 8) b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at));
        else {
            int32_t w;
            std::memcpy(&w, p + at, 4);
            b = _mm_cvtsi32_si128(w);
        }
        if (_mm_movemask_epi8(b) != 0) return false;
        const __m128i lo = _mm_unpacklo_epi8(b, zero);
        if (bytes == 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at + 8), _mm_unpackhi_epi8(b, zero));
        } else if (bytes == 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), lo);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + at), lo);
        }
        return true;
    };
    if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16)
            if (!piece(i, 16)) return false;
        return piece(n - 16, 16);
    }
    if (n >= 8) return piece(0, 8) && piece(n - 8, 8);
    if (n >= 4) return piece(0, 4) && piece(n - 4, 4);
#endif
    for (size_t i = 0; i < n; ++i) {
        if (p[i] >= 0x80) return false;
        d[i] = p[i];
    }
    return true;
}

}  // namespace

std::string domToUtf8(const DOMString& s) { return wideToUtf8(s); }

DOMString utf8ToDom(const char* s, size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    const unsigned char* end = p + length;
    // Most names and values are short and ASCII throughout: widened in one pass.
    DOMString r(length, u'\0');
    if (widenAscii(p, length, r.data())) return r;
    r.clear();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            r.push_back(c);
            ++p;
            continue;
        }
        // Lengths and continuation bytes are checked; anything ill-formed gives U+FFFD.
        int n = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        if (c >= 0xF5) n = -1;
        uint32_t cp = n == 3 ? c & 0x07u : n == 2 ? c & 0x0Fu : c & 0x1Fu;
        bool ok = n > 0 && end - p > n;
        for (int i = 1; ok && i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i] & 0x3Fu);
        }
        if (ok && ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (!ok) {
            r.push_back(0xFFFD);
            ++p;
            while (p < end && (*p & 0xC0) == 0x80) ++p;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            r.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            r.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            r.push_back(static_cast<char16_t>(cp));
        }
        p += n + 1;
    }
    return r;
}

// ---- vendors ----

namespace {

std::unique_ptr<TDOMVendorList>& registrySlot() {
    static std::unique_ptr<TDOMVendorList> registry;
    return registry;
}

}  // namespace

DOMString& DefaultVendorDesc() {
    static DOMString desc;
    return desc;
}

TDOMVendorList& DOMVendors() {
    auto& slot = registrySlot();
    if (!slot) slot = std::make_unique<TDOMVendorList>();
    return *slot;
}

TDOMVendor* TDOMVendorList::find(const DOMString& description) const {
    for (TDOMVendor* v : vendors_)
        if (v->VendorDesc() == description) return v;
    return nullptr;
}

void TDOMVendorList::add(TDOMVendor* vendor) {
    const DOMString desc = vendor->VendorDesc();
    if (find(desc)) throw TvxException("DOM: Already registered: \"" + domToUtf8(desc) + "\"");
    vendors_.push_back(vendor);
}

void TDOMVendorList::remove(TDOMVendor* vendor) {
    for (auto it = vendors_.begin(); it != vendors_.end(); ++it)
        if (*it == vendor) {
            vendors_.erase(it);
            return;
        }
}

void AddDOMVendor(TDOMVendor* vendor) { DOMVendors().add(vendor); }

void RemoveDOMVendor(TDOMVendor* vendor) {
    if (auto& slot = registrySlot()) slot->remove(vendor);
}

TDOMVendor* FindDOMVendor(const DOMString& description) {
    DOMString desc = description.empty() ? DefaultVendorDesc() : description;
    TDOMVendorList& list = DOMVendors();
    TDOMVendor* found = desc.empty() && list.count() > 0 ? list.vendor(0) : list.find(desc);
    if (!found) throw TvxException("DOM: Vendor missing: \"" + domToUtf8(desc) + "\"");
    return found;
}

TIntfPtr<IDOMImplementation> DOMImplementationOf(const DOMString& description) {
    return FindDOMVendor(description)->GetImplementation();
}

// ---- names ----

bool HasNamePrefix(const DOMString& name) { return name.find(u':') != DOMString::npos; }

DOMString LocalNameOf(const DOMString& name) {
    const size_t i = name.find(u':');
    return i == DOMString::npos ? name : name.substr(i + 1);
}

DOMString PrefixOf(const DOMString& name) {
    const size_t i = name.find(u':');
    return i == DOMString::npos ? DOMString() : name.substr(0, i);
}

DOMString JoinQualifiedName(const DOMString& prefix, const DOMString& localName) {
    return prefix.empty() ? localName : prefix + u':' + localName;
}

bool SameNamespaceURI(const DOMString& uri1, const DOMString& uri2) {
    // The URIs are compared as 8-bit text: equal length and equal characters, the ASCII letters
    // of either case taken as one.
    const std::string a = domToUtf8(uri1), b = domToUtf8(uri2);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

bool NodeInNamespace(const TIntfPtr<IDOMNode>& node, const DOMString& namespaceURI) {
    return SameNamespaceURI(node->get_namespaceURI(), namespaceURI);
}

bool NodeMatchesName(const TIntfPtr<IDOMNode>& node, const DOMString& tagName, const DOMString& namespaceURI) {
    if (!namespaceURI.empty() && !NodeInNamespace(node, namespaceURI)) return false;
    if (node->get_nodeName() == tagName) return true;
    return node->get_localName() == tagName;
}

TIntfPtr<IDOMNodeExtended> NodeExtendedOf(const TIntfPtr<IDOMNode>& node) {
    TIntfPtr<IDOMNodeExtended> ext = queryIntf<IDOMNodeExtended>(node);
    if (!ext) throw DOMException("DOM: Method unsupported");
    return ext;
}

void RaiseMethodUnsupported(const std::string& methodName, const DOMString& vendorDescription) {
    throw DOMException("DOM: Method \"" + methodName + "\" unsupported by \"" + domToUtf8(vendorDescription) + "\"");
}

}  // namespace trevix
