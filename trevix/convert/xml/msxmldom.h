// The program's DOM vendor, registered as "MSXML": every DOM interface implemented over
// libxml2 (with XPath from libxml2 and XSLT from libxslt).
//
// Each DOM operation forwards to the libxml2 operation of the same meaning; what is the
// binding's own is how a document is made and loaded, which wrapper stands for which node, which
// operations are refused or differ from a plain forward, and what is cached. Documents accept a
// DOCTYPE with its internal DTD; nothing is read from the network; external entities and DTDs
// are read only when resolveExternals is set; style sheets run no script and write no files.
#pragma once

#include "trevix/convert/xml/msxmlTree.h"
#include "trevix/convert/xml/xmldom.h"

namespace trevix {

inline const DOMString SMSXML = u"MSXML";

// A platform node: the document that holds it, and the node.
struct TmsPlatformNode {
    msxml::THolderRef holder;
    msxml::TmsNode node;
};

// How the binding recognises its own nodes when they come back as arguments.
class IMSDOMNodeAccess : public virtual IInterface {
public:
    static constexpr TGUID IID = {0x5EF5DAA1, 0x2729, 0x11D4, {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}};
    virtual TmsPlatformNode getMSNode() = 0;
};

class TMSDOMImplementationFactory : public TDOMVendor {
public:
    DOMString VendorDesc() override { return SMSXML; }
    TIntfPtr<IDOMImplementation> GetImplementation() override;
};

// The vendor object, registered from start-up to shut-down.
TDOMVendor* MSXMLVendor();

// Makes a new platform document.
msxml::THolderRef CreateMSDocument();
// The routine through which the binding gets new platform documents; a none result means that
// no document could be made ("MSXML missing").
using TMSDocumentCreator = msxml::THolderRef (*)();
extern TMSDocumentCreator MSDocumentCreator;

// The wrapper of a platform node (none for none); a new wrapper on every call.
TIntfPtr<IDOMNode> WrapNode(const msxml::THolderRef& holder, const msxml::TmsNode& node);
// The platform node of a DOM node: DOMException "DOM: Node needed" for none, EInvalidCast for a
// node of another vendor.
TmsPlatformNode MSNodeOf(const TIntfPtr<IDOMNode>& node);

}  // namespace trevix
