// The XML document of the document layer.
#include "trevix/convert/xml/XMLDoc.h"

#include <cstring>

#include "trevix/convert/xml/msxmldom.h"
#include "trevix/foundation/vxStream.h"

namespace trevix {

namespace {

// Documents are made by the default vendor, the binding: it must be part of every program that
// makes them.
[[maybe_unused]] __attribute__((used)) TDOMVendor* (*const bindingAnchor)() = &MSXMLVendor;

const DOMString xsiURI = u"http://www.w3.org/2001/XMLSchema-instance";
const char* const prologNames[3] = {"version", "encoding", "standalone"};

bool sameAsciiCaseless(const DOMString& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i];
        char y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != static_cast<char16_t>(y)) return false;
    }
    return true;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A UTF-16 text is parsed as what it is, so an encoding that its declaration names and that
// UTF-16 text cannot honour is taken out of the declaration (only there: an attribute of that
// name elsewhere in the text stays).
void removeForeignEncoding(DOMString& text) {
    std::string head;
    for (size_t i = 0; i < text.size() && i < 50; ++i) head += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    const DOMString value = ExtractAttrValue("encoding", head, {});
    if (value.empty() || sameAsciiCaseless(value, "UTF-16") || sameAsciiCaseless(value, "UCS-2") ||
        sameAsciiCaseless(value, "UNICODE"))
        return;
    const size_t start = !text.empty() && text[0] == 0xFEFF ? 1 : 0;
    if (text.compare(start, 5, u"<?xml") != 0) return;
    const size_t declEnd = text.find(u"?>", start);
    const size_t at = text.find(u"encoding", start);
    if (declEnd == DOMString::npos || at == DOMString::npos || at > declEnd || !isBlank(text[at - 1])) return;
    size_t p = at + 8;
    while (p < declEnd && isBlank(text[p])) ++p;
    if (p >= declEnd || text[p] != u'=') return;
    ++p;
    while (p < declEnd && isBlank(text[p])) ++p;
    if (p >= declEnd || (text[p] != u'"' && text[p] != u'\'')) return;
    const size_t close = text.find(text[p], p + 1);
    if (close == DOMString::npos || close > declEnd) return;
    text.erase(at - 1, close + 1 - (at - 1));
}

// The encoding of saved bytes as the 8-bit saving tells them apart: 0 nothing recognised, 1 to 4
// and 8 32-bit forms, 5 and 6 UTF-16 with a mark, 7 UTF-8 with a mark, 9 and 10 UTF-16 without a
// mark, 11 8-bit "<?xm", 12 EBCDIC "<?xm". Positions are tried in turn until one is recognised.
int32_t detectEncoding(const uint8_t* data, size_t size) {
    auto at = [&](size_t p, std::initializer_list<int> pattern) {
        if (p + pattern.size() > size) return false;
        size_t i = p;
        for (int v : pattern)
            if (data[i++] != v) return false;
        return true;
    };
    for (size_t p = 0; p + 4 <= size; ++p) {
        if (p % 4 == 0 || p % 4 == 2) {
            if (at(p, {0x00, 0x00, 0xFE, 0xFF})) return 1;
            if (at(p, {0xFF, 0xFE, 0x00, 0x00})) return 2;
            if (at(p, {0x00, 0x00, 0xFF, 0xFE})) return 3;
            if (at(p, {0xFE, 0xFF, 0x00, 0x00})) return 4;
            if (at(p, {0x00, 0x3C, 0x00, 0x3F})) return 9;
            if (at(p, {0x3C, 0x00, 0x3F, 0x00})) return 10;
            if (at(p, {0x3C, 0x3F, 0x78, 0x6D})) return 11;
            if (at(p, {0x4C, 0x6F, 0xA7, 0x94})) return 12;
            if (at(p, {0x00, 0x00, 0x00, 0x3C}) && at(p + 4, {0x00, 0x00, 0x00, 0x3F})) return 1;
            if (at(p, {0x00, 0x00, 0x00, 0x3C}) && at(p + 4, {0x3C, 0x00, 0x00, 0x00}) &&
                at(p + 8, {0x00, 0x00, 0x3C, 0x00}) && at(p + 12, {0x00, 0x3C, 0x00, 0x00}))
                return 8;
            if (at(p, {0x3C, 0x00, 0x00, 0x00}) && at(p + 4, {0x3F, 0x00, 0x00, 0x00})) return 2;
        }
        if (p % 4 == 2) {
            if (at(p, {0xFE, 0xFF, 0x00, 0x00})) return 5;
            if (at(p, {0xFF, 0xFE, 0x00, 0x00})) return 6;
        }
        if (at(p, {0xEF, 0xBB, 0xBF})) return 7;
    }
    return 0;
}

DOMString prologAttributes(const DOMString (&values)[3]) {
    DOMString r;
    for (int i = 0; i < 3; ++i) {
        if (values[i].empty()) continue;
        if (!r.empty()) r += u' ';
        r += utf8ToDom(prologNames[i]) + u"=\"" + values[i] + u"\"";
    }
    return r;
}

}  // namespace

// ---- lines ----

void TXMLLines::add(const std::string& line) {
    changing();
    lines_.add(line);
}

void TXMLLines::insert(int32_t index, const std::string& line) {
    changing();
    lines_.insert(index, line);
}

void TXMLLines::put(int32_t index, const std::string& line) {
    changing();
    lines_.put(index, line);
}

void TXMLLines::deleteAt(int32_t index) {
    changing();
    lines_.deleteAt(index);
}

void TXMLLines::clear() {
    changing();
    lines_.clear();
}

void TXMLLines::setText(const std::string& text) {
    changing();
    lines_.setText(text);
}

void TXMLLines::assign(const TXMLLines& other) {
    const std::vector<std::string> copy = other.strings();
    changing();
    lines_.clear();
    for (const std::string& line : copy) lines_.add(line);
}

// ---- construction and counting ----

TXMLDocument::TXMLDocument(TObject* AOwner) : FOwnerIsComponent(AOwner != nullptr) { AfterConstruction(); }

TXMLDocument::TXMLDocument(const DOMString& AFileName) : FFileName(AFileName) { AfterConstruction(); }

void TXMLDocument::AfterConstruction() {
    anchor_ = TXMLAnchor<TXMLDocument>(this);
    if ((ComponentState & csDesigning) && !(ComponentState & csLoading)) FDOMVendor = FindDOMVendor(DefaultVendorDesc());
    FOptions = defaultXMLDocOptions;
    FNSPrefixBase = u"NS";
    FNodeIndentStr = u"  ";
    FXMLLines.onChanging_ = [this] { XMLLinesChanged(); };
    try {
        if (!FFileName.empty()) SetActive(true);
    } catch (...) {
        anchor_.clear();
        throw;
    }
    --FRefCount;
}

TXMLDocument::~TXMLDocument() {
    if (FOwnerIsComponent && GetActive() && FDocumentNode && FRefCount > 1)
        intfCast<IXMLNodeInternal>(FDocumentNode)->ForgetDocument();
    try {
        SetActive(false);
    } catch (...) {
        // A failed auto-save cannot stop the destruction.
    }
    // Wrappers held anywhere now see no document.
    anchor_.clear();
}

HRESULT TXMLDocument::queryInterface(const TGUID& iid, void** object) {
    if (iid == IXMLDocument::IID) *object = static_cast<IXMLDocument*>(this);
    else if (iid == IXMLDocumentInternal::IID) *object = static_cast<IXMLDocumentInternal*>(this);
    else if (iid == IInterface::IID) *object = static_cast<IInterface*>(static_cast<IXMLDocument*>(this));
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    addRef();
    return S_OK;
}

int32_t TXMLDocument::addRef() { return ++FRefCount; }

int32_t TXMLDocument::release() {
    const int32_t n = --FRefCount;
    if (n == 0 && !FOwnerIsComponent) delete this;
    return n;
}

TIntfPtr<IXMLDocument> LoadXMLDocument(const DOMString& FileName) {
    return TIntfPtr<IXMLDocument>(static_cast<IXMLDocument*>(new TXMLDocument(FileName)));
}

// ---- activation ----

void TXMLDocument::CheckDOM() {
    if (FDOMImplementation) return;
    FDOMImplementation = FDOMVendor ? FDOMVendor->GetImplementation() : DOMImplementationOf(DefaultVendorDesc());
}

void TXMLDocument::CheckActive() {
    CheckDOM();
    if (!FDOMDocument) throw EXMLDocError("No active doc");
}

void TXMLDocument::SetActive(bool Value) {
    if (ComponentState & csReading) {
        FStreamedActive = Value;
        return;
    }
    if (Value == GetActive()) return;
    if (Value) {
        DoBeforeOpen();
        OpenDocument();
        DoAfterOpen();
    } else {
        DoBeforeClose();
        ReleaseDoc(true);
        DoAfterClose();
    }
}

void TXMLDocument::OpenDocument() {
    CheckDOM();
    FDOMDocument = FDOMImplementation->createDocument({}, {}, nullptr);
    try {
        LoadData();
    } catch (...) {
        ReleaseDoc(false);
        throw;
    }
}

void TXMLDocument::DoBeforeOpen() {
    if (BeforeOpen) BeforeOpen(this);
}

void TXMLDocument::DoAfterOpen() {
    if (AfterOpen) AfterOpen(this);
}

void TXMLDocument::DoBeforeClose() {
    if (BeforeClose) BeforeClose(this);
}

void TXMLDocument::DoAfterClose() {
    if (AfterClose) AfterClose(this);
}

TXMLNodeClass TXMLDocument::GetChildNodeClass(const TIntfPtr<IDOMNode>&) { return nullptr; }

void TXMLDocument::LoadData() {
    FDocSource = dsNone;
    FXMLLinesAt = -1;
    FDOMParseOptions = queryIntf<IDOMParseOptions>(FDOMDocument);
    if (FDOMParseOptions) {
        FDOMParseOptions->set_preserveWhiteSpace(inSet(FParseOptions, poPreserveWhiteSpace));
        FDOMParseOptions->set_resolveExternals(inSet(FParseOptions, poResolveExternals));
        FDOMParseOptions->set_validateOnParse(inSet(FParseOptions, poValidateOnParse));
        FDOMParseOptions->set_async(inSet(FParseOptions, poAsyncLoad));
        if (FOnAsyncLoad) DOMPersist()->set_OnAsyncLoad(this, FOnAsyncLoad);
    } else if (FParseOptions != 0) {
        throw EXMLDocError("IDOMParseOptions unsupported");
    }
    bool loaded = true;
    if (FXMLLines.count() > 0) {
        TMemoryStream stream;
        const std::string text = FXMLLines.text();
        stream.writeBuffer(text.data(), static_cast<int64_t>(text.size()));
        stream.setPosition(0);
        loaded = DOMPersist()->loadFromStream(stream);
        FDocSource = dsXMLLines;
        FXMLLinesAt = 0;
    } else if (!FXMLText.empty()) {
        DOMString text = std::move(FXMLText);
        FXMLText.clear();
        removeForeignEncoding(text);
        if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
        loaded = DOMPersist()->loadXML(text);
        FDocSource = dsXMLText;
    } else if (FSrcStream) {
        TStream* stream = FSrcStream;
        FSrcStream = nullptr;
        stream->setPosition(0);
        loaded = DOMPersist()->loadFromStream(*stream);
        FDocSource = dsStream;
    } else if (!FFileName.empty()) {
        loaded = DOMPersist()->load(FFileName);
        FDocSource = dsFile;
    }
    if (!loaded) {
        FDocSource = dsNone;
        const TIntfPtr<IDOMParseError> error = intfCast<IDOMParseError>(FDOMDocument);
        const std::string message = domToUtf8(error->get_reason()) + "\r\n" + "Line" + ": " +
                                    std::to_string(error->get_line()) + "\r\n" +
                                    domToUtf8(error->get_srcText().substr(0, 40));
        throw EDOMParseError(error, message);
    }
    FModified = 0;
}

void TXMLDocument::ReleaseDoc(bool CheckSave) {
    if (CheckSave) CheckAutoSave();
    FDocumentNode.reset();
    FDOMPersist.reset();
    FDOMDocument.reset();
    FDOMParseOptions.reset();
    FPrefixID = 0;
    FModified = 0;
    if (FDocSource >= dsXMLText) ClearLinesSilently();
}

void TXMLDocument::CheckAutoSave() {
    if (!inSet(FOptions, doAutoSave) || !Modified()) return;
    if (FDocSource == dsXMLLines) RefreshLines();
    else if (FDocSource == dsFile) SaveToFile(FFileName);
}

void TXMLDocument::Loaded() {
    if (FStreamedActive) SetActive(true);
}

// ---- storage ----

bool TXMLDocument::IsXMLStored() const {
    return FDOMDocument ? FDocSource == dsXMLLines : FXMLLines.count() > 0;
}

bool TXMLDocument::WriteDOMVendorDesc(const TXMLDocument* Ancestor, std::string& Desc) const {
    const bool write = Ancestor ? Ancestor->FDOMVendor != FDOMVendor : FDOMVendor != nullptr;
    Desc = write && FDOMVendor ? domToUtf8(FDOMVendor->VendorDesc()) : std::string();
    return write;
}

void TXMLDocument::ReadDOMVendorDesc(const std::string& Desc) { SetDOMVendor(FindDOMVendor(utf8ToDom(Desc))); }

void TXMLDocument::SetDOMVendor(TDOMVendor* Value) {
    if (Value == FDOMVendor) return;
    SetActive(false);
    FDOMVendor = Value;
    FDOMImplementation.reset();
}

// ---- lines ----

void TXMLDocument::ClearLinesSilently() { FXMLLines.lines_.clear(); }

void TXMLDocument::RefreshLines() {
    std::string text;
    SaveToXML(text);
    FXMLLines.lines_.setText(text);
    FXMLLinesAt = FModified;
}

TXMLLines& TXMLDocument::XML() {
    if (GetActive() && FXMLLinesAt != FModified) RefreshLines();
    return FXMLLines;
}

void TXMLDocument::XMLLinesChanged() {
    // The user's lines become the source of the next activation: closing the document must not
    // take them away (it empties the lines of a document read from elsewhere).
    if (!(ComponentState & csLoading) && GetActive()) {
        const std::vector<std::string> lines = FXMLLines.lines_.strings();
        SetActive(false);
        if (FXMLLines.lines_.count() != static_cast<int32_t>(lines.size())) {
            FXMLLines.lines_.clear();
            for (const std::string& line : lines) FXMLLines.lines_.add(line);
        }
    }
    FFileName.clear();
}

// ---- IXMLDocument ----

int32_t TXMLDocument::AsyncLoadState() {
    CheckActive();
    return DOMPersist()->asyncLoadState();
}

TIntfPtr<IXMLNodeList> TXMLDocument::ChildNodes() { return DocumentNode()->ChildNodes(); }

TIntfPtr<IXMLNode> TXMLDocument::DocumentNode() {
    CheckActive();
    if (!FDocumentNode) {
        auto* node = new TXMLNode(TIntfPtr<IDOMNode>(FDOMDocument), nullptr, this);
        if (!FDocBindingInfo.empty()) node->Rare().FChildNodeClasses = FDocBindingInfo;
        FDocumentNode = node->self();
    }
    return FDocumentNode;
}

TIntfPtr<IXMLNode> TXMLDocument::DocumentElement() {
    CheckActive();
    const TIntfPtr<IXMLNodeList> children = DocumentNode()->ChildNodes();
    for (int32_t i = children->Count() - 1; i >= 0; --i) {
        TIntfPtr<IXMLNode> n = children->Get(i);
        if (n->NodeType() == ELEMENT_NODE) return n;
    }
    return {};
}

void TXMLDocument::SetDocumentElement(const TIntfPtr<IXMLNode>& Value) {
    CheckActive();
    const TIntfPtr<IXMLNode> old = DocumentElement();
    if (old) DocumentNode()->ChildNodes()->ReplaceNode(old, Value);
    else DocumentNode()->ChildNodes()->Add(Value);
}

void TXMLDocument::SetDOMDocument(const TIntfPtr<IDOMDocument>& Value) {
    SetActive(false);
    DoBeforeOpen();
    FDOMDocument = Value;
    DoAfterOpen();
}

void TXMLDocument::SetFileName(const DOMString& Value) {
    if (Value == FFileName) return;
    if (GetActive() && FDocSource == dsFile) SetActive(false);
    else ClearLinesSilently();
    FFileName = Value;
}

DOMString TXMLDocument::SchemaRef() {
    const TIntfPtr<IXMLNodeList> children = DocumentNode()->ChildNodes();
    for (int32_t i = 0; i < children->Count(); ++i) {
        const TIntfPtr<IXMLNode> n = children->Get(i);
        if (n->NodeType() != DOCUMENT_TYPE_NODE) continue;
        const TIntfPtr<IXMLNodeList> attrs = n->AttributeNodes();
        for (int32_t j = 0; j < attrs->Count(); ++j)
            if (attrs->Get(j)->NodeName() == u"SYSTEM") return attrs->Get(j)->NodeValue().toText();
        break;
    }
    const TIntfPtr<IXMLNode> root = DocumentElement();
    if (!root) return {};
    // A schema location lists the namespace first: the location is what follows it.
    for (const char16_t* name : {u"schemaLocation", u"noNamespaceSchemaLocation"}) {
        const DOMString value = root->GetAttributeNS(name, xsiURI).toText();
        if (value.empty()) continue;
        size_t blank = DOMString::npos;
        for (size_t i = 0; i + 1 < value.size() && blank == DOMString::npos; ++i)
            if (value[i] <= 32) blank = i;
        if (blank == DOMString::npos) return value;
        size_t from = blank, to = value.size();
        while (from < to && value[from] <= 32) ++from;
        while (to > from && value[to - 1] <= 32) --to;
        const DOMString location = value.substr(from, to - from);
        if (!location.empty()) return location;
    }
    return {};
}

TIntfPtr<IXMLNode> TXMLDocument::AddChild(const DOMString& TagName) { return DocumentNode()->AddChild(TagName, -1); }

TIntfPtr<IXMLNode> TXMLDocument::AddChild(const DOMString& TagName, const DOMString& NamespaceURI) {
    return DocumentNode()->AddChild(TagName, NamespaceURI, false, -1);
}

TIntfPtr<IXMLNode> TXMLDocument::CreateElement(const DOMString& TagName, const DOMString& NamespaceURI) {
    return CreateNode(TagName, ELEMENT_NODE, NamespaceURI);
}

TIntfPtr<IXMLNode> TXMLDocument::CreateNode(const DOMString& NameOrData, DOMNodeType NodeType,
                                            const DOMString& AddlData) {
    CheckActive();
    const TIntfPtr<IDOMNode> node = CreateDOMNode(FDOMDocument, NameOrData, NodeType, AddlData);
    return (new TXMLNode(node, nullptr, this))->self();
}

DOMString TXMLDocument::GeneratePrefix(const TIntfPtr<IXMLNode>& Node) {
    DOMString candidate;
    do {
        ++FPrefixID;
        candidate = FNSPrefixBase + utf8ToDom(std::to_string(FPrefixID));
    } while (!Node->FindNamespaceURI(candidate).empty());
    return candidate;
}

TIntfPtr<IXMLNode> TXMLDocument::GetDocBinding(const DOMString& TagName, TXMLNodeClass DocNodeClass,
                                               const DOMString& NamespaceURI) {
    RegisterDocBinding(TagName, DocNodeClass, NamespaceURI);
    if (GetActive()) FDocumentNode.reset();
    else SetActive(true);
    if (!FDOMDocument->get_documentElement()) {
        if (!NamespaceURI.empty()) DocumentNode()->AddChild(TagName, NamespaceURI, false, -1);
        else DocumentNode()->AddChild(TagName, -1);
    }
    return DocumentElement();
}

bool TXMLDocument::IsEmptyDoc() { return !GetActive() || !FDOMDocument->hasChildNodes(); }

void TXMLDocument::LoadFromFile(const DOMString& AFileName) {
    SetActive(false);
    if (!AFileName.empty()) FFileName = AFileName;
    if (FFileName.empty()) throw EXMLDocError("FileName missing");
    FXMLText.clear();
    ClearLinesSilently();
    SetActive(true);
}

void TXMLDocument::LoadFromStream(TStream& Stream) {
    SetActive(false);
    ClearLinesSilently();
    FXMLText.clear();
    FSrcStream = &Stream;
    // The stream is the caller's: whatever happens, the document does not keep it.
    try {
        SetActive(true);
    } catch (...) {
        FSrcStream = nullptr;
        throw;
    }
    FSrcStream = nullptr;
}

void TXMLDocument::LoadFromXML(const std::string& XML) {
    TMemoryStream stream;
    stream.writeBuffer(XML.data(), static_cast<int64_t>(XML.size()));
    LoadFromStream(stream);
}

void TXMLDocument::LoadFromXML(const DOMString& XML) {
    SetActive(false);
    ClearLinesSilently();
    FXMLText = XML;
    SetActive(true);
}

void TXMLDocument::Refresh() {
    CheckActive();
    ReleaseDoc(false);
    if (FDocSource != dsXMLLines && FDocSource != dsFile) throw EXMLDocError("Refresh needs source");
    // Reloading needs a new DOM document, made as activation makes one.
    OpenDocument();
}

void TXMLDocument::RegisterDocBinding(const DOMString& TagName, TXMLNodeClass DocNodeClass,
                                      const DOMString& NamespaceURI) {
    FDocumentNode.reset();
    RegisterNodeClass(FDocBindingInfo, TagName, DocNodeClass, NamespaceURI);
}

void TXMLDocument::Resync() {
    CheckActive();
    FDocumentNode.reset();
}

void TXMLDocument::SaveToFile(const DOMString& AFileName) {
    CheckActive();
    DOMPersist()->save(AFileName.empty() ? FFileName : AFileName);
    FModified = 0;
}

void TXMLDocument::SaveToStream(TStream& Stream) {
    CheckActive();
    DOMPersist()->saveToStream(Stream);
}

void TXMLDocument::SaveToXML(DOMString& XML) {
    CheckActive();
    XML = DOMPersist()->get_xml();
}

void TXMLDocument::SaveToXML(std::string& XML) {
    XML.clear();
    if (IsEmptyDoc()) return;
    TMemoryStream stream;
    SaveToStream(stream);
    const int32_t encoding = detectEncoding(stream.memory(), static_cast<size_t>(stream.size()));
    if (encoding == 0 || encoding == 7 || encoding == 11) {
        XML.assign(reinterpret_cast<const char*>(stream.memory()), static_cast<size_t>(stream.size()));
        return;
    }
    // Any other form is written again as UTF-8 with a declaration that says so.
    DOMString text;
    SaveToXML(text);
    XML = domToUtf8(text);
    DOMString values[3] = {GetPrologValue(0), u"UTF-8", GetPrologValue(2)};
    if (values[0].empty()) values[0] = u"1.0";
    const std::string header = "<?xml " + domToUtf8(prologAttributes(values)) + "?>";
    if (XML.compare(0, 5, "<?xml") == 0) {
        const size_t close = XML.find('>');
        XML.replace(0, close == std::string::npos ? XML.size() : close + 1, header);
    } else {
        XML.insert(0, header + "\r\n");
    }
}

void TXMLDocument::SetOnAsyncLoad(const TAsyncEventHandler& Value) {
    FOnAsyncLoad = Value;
    if (GetActive()) DOMPersist()->set_OnAsyncLoad(this, Value);
}

TIntfPtr<IDOMPersist> TXMLDocument::DOMPersist() {
    if (!FDOMPersist && FDOMDocument) FDOMPersist = intfCast<IDOMPersist>(FDOMDocument);
    return FDOMPersist;
}

void TXMLDocument::DoNodeChange(const TIntfPtr<IXMLNode>& Node, TNodeChange ChangeType, bool BeforeOperation) {
    ++FModified;
    if (BeforeOperation) {
        if (BeforeNodeChange) BeforeNodeChange(Node, ChangeType);
    } else if (AfterNodeChange) {
        AfterNodeChange(Node, ChangeType);
    }
}

// ---- the XML declaration ----

TIntfPtr<IXMLNode> TXMLDocument::PrologNode() {
    CheckActive();
    const TIntfPtr<IXMLNodeList> children = DocumentNode()->ChildNodes();
    if (children->Count() == 0) return {};
    TIntfPtr<IXMLNode> first = children->Get(0);
    return first->NodeType() == PROCESSING_INSTRUCTION_NODE && first->NodeName() == u"xml" ? first
                                                                                         : TIntfPtr<IXMLNode>();
}

DOMString TXMLDocument::GetPrologValue(int32_t Index) {
    const TIntfPtr<IXMLNode> decl = PrologNode();
    if (!decl) return {};
    return ExtractAttrValue(prologNames[Index], domToUtf8(decl->NodeValue().toText()), {});
}

void TXMLDocument::SetPrologValue(int32_t Index, const DOMString& Value) {
    const TIntfPtr<IXMLNode> decl = PrologNode();
    DOMString values[3];
    if (decl) {
        const std::string text = domToUtf8(decl->NodeValue().toText());
        for (int i = 0; i < 3; ++i) values[i] = ExtractAttrValue(prologNames[i], text, {});
    }
    if (values[0].empty()) values[0] = u"1.0";
    values[Index] = Value;
    const TIntfPtr<IXMLNode> fresh = CreateNode(u"xml", PROCESSING_INSTRUCTION_NODE, prologAttributes(values));
    const TIntfPtr<IXMLNodeList> children = DocumentNode()->ChildNodes();
    if (decl) children->ReplaceNode(decl, fresh);
    else children->Insert(0, fresh);
}

}  // namespace trevix
