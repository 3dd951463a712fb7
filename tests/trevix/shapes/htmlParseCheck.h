// Whether libxml2's HTML parser reads a page without an error.
#pragma once

#include <libxml/HTMLparser.h>

#include <string>

namespace trevix::testing {

inline bool isCleanHtml(const std::string& text) {
    htmlParserCtxtPtr ctxt = htmlCreateMemoryParserCtxt(text.data(), int(text.size()));
    if (!ctxt) return false;
    htmlCtxtUseOptions(ctxt, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    const int result = htmlParseDocument(ctxt);
    const bool clean = result == 0 && ctxt->wellFormed && ctxt->errNo == 0;
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
    htmlFreeParserCtxt(ctxt);
    return clean;
}

}  // namespace trevix::testing
