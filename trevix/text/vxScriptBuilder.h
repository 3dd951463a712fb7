// What the script runs need of a text: a builder that takes the lines of a script one at a time
// and the docs that its lines import through links. The scripting subsystem implements it.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

class Tfocus;

class TscriptBuilder {
public:
    virtual ~TscriptBuilder() = default;
    // Takes one line as UTF-8 (with " \" when it continues on the next); answers up to which
    // character index the runs of the line belong to the statement, and whether the builder
    // changed the line.
    virtual int32_t addLine(const std::string& utf8, bool& changedLine) = 0;
    virtual bool containsImport(const std::string& docId) const = 0;
    virtual void addImport(const std::string& docId) = 0;
    // Fills the import of a doc from the linked doc's text.
    virtual void fillImport(const std::string& docId, Tfocus& doc) = 0;
};

}  // namespace trevix
