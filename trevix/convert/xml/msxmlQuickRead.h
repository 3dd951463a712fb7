// A reader of documents of the common shape (UTF-8, no document type, only the predefined
// entities) that builds libxml2's tree straight from the text, without the parser's input
// layers, its SAX calls or its merging of texts. Anything else in the text (and any fault) makes
// it give up, and the full parser then reads the text, so that what a load makes and what it
// reports stay the full parser's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <libxml/tree.h>

namespace trevix::msxml {

struct TquickReadOptions {
    bool preserveWhiteSpace = false;
    bool ignoreEncoding = false;  // the declared encoding is not the text's (a text that is Unicode already)
    std::string url;  // the document's URL: the path of a file read
    int parseFlags = 0;  // the full parser's options, kept in the document
    int64_t maxElements = INT64_MAX;
    // The text is a mapping of a file, whose pages may go once read (so that a load holds no more
    // of the file than the full parser's buffer would).
    bool mappedFile = false;
};

struct TquickReadResult {
    xmlDocPtr doc = nullptr;
};

// The tree of the text, or false (and no document) when the full parser has to read it. As the
// full parser's load does, an XML declaration becomes the document's first child, a processing
// instruction "xml" holding the text between "<?xml" and "?>".
bool quickRead(const char* text, size_t size, const TquickReadOptions& options, TquickReadResult& result);

// While it lives, on its thread, every load goes through the full parser.
class TxmlFullParse {
public:
    TxmlFullParse();
    ~TxmlFullParse();
    TxmlFullParse(const TxmlFullParse&) = delete;
    TxmlFullParse& operator=(const TxmlFullParse&) = delete;
    static bool active();

private:
    bool outer_;
};

}  // namespace trevix::msxml
