// Routes between the events of two nodes, and the IMPORT and EXPORT statements of a file.
//
// A route holds its endings without owning them; a destroyed ending node empties the ending. A
// route passes one value per time stamp, which ends loops of routes.
#pragma once

#include <string>

#include "vorx/base/qorNonCopyable.h"
#include "vorx/x3d/x3dNodesManager.h"

namespace vorx {

class TX3DLexer;
class TX3DReaderNames;

// A route ending cannot be set.
class ERouteSetEndingError : public EX3DError {
public:
    using EX3DError::EX3DError;
};

// A route cannot be written.
class EX3DRouteSaveError : public EX3DError {
public:
    using EX3DError::EX3DError;
};

enum TRouteEnding : uint8_t { reSource, reDestination };

class TX3DRoute : public TX3DFileItem, private TNonCopyable {
public:
    TX3DRoute();
    ~TX3DRoute() override;

    std::string_view className() const override { return "TX3DRoute"; }

    TX3DNode* sourceNode() const { return node_[reSource]; }
    TX3DEvent* sourceEvent() const { return event_[reSource]; }
    TX3DNode* destinationNode() const { return node_[reDestination]; }
    TX3DEvent* destinationEvent() const { return event_[reDestination]; }
    // The time of the last event passed on; the oldest time at first.
    TX3DTime lastEventTime;
    // Made by a prototype instance: never written, its endings skip the direction check.
    bool internal = false;

    // "ROUTE node.event TO node.event", the current token being ROUTE.
    void parse(TX3DLexer& lexer, TX3DReaderNames& reader);
    // A <ROUTE> element; a missing attribute warns "Route: Missing attr: <name>".
    void parseXML(const TDOMElement* element, TX3DReaderNames& reader);

    // The node by its DEF name (or imported name) and its field or event; a failure is a warning
    // and leaves the ending empty.
    void setSourceByNames(const std::string& nodeName, const std::string& eventName, TX3DReaderNames& reader) {
        setEndingByNames(reSource, nodeName, eventName, reader);
    }
    void setDestinationByNames(const std::string& nodeName, const std::string& eventName, TX3DReaderNames& reader) {
        setEndingByNames(reDestination, nodeName, eventName, reader);
    }
    void setSourceDirectly(TX3DNode* node, TX3DFieldOrEvent* fieldOrEvent) {
        setEndingDirectly(reSource, node, fieldOrEvent);
    }
    void setDestinationDirectly(TX3DNode* node, TX3DFieldOrEvent* fieldOrEvent) {
        setEndingDirectly(reDestination, node, fieldOrEvent);
    }
    // The node is the event's parent node.
    void setSourceDirectly(TX3DFieldOrEvent* fieldOrEvent) { setSourceDirectly(fieldOrEvent->parentNode(), fieldOrEvent); }
    void setDestinationDirectly(TX3DFieldOrEvent* fieldOrEvent) {
        setDestinationDirectly(fieldOrEvent->parentNode(), fieldOrEvent);
    }

    // Both endings must have named nodes bound in the writer to themselves; otherwise a warning
    // "ERouteSave: ..." and nothing is written.
    void saveToStream(TX3DWriter& writer) override;
    // A route between the copies of the ending nodes.
    TX3DRoute* deepCopy(TX3DNodeDeepCopyState& state) const;

private:
    void setEndingByNames(TRouteEnding ending, const std::string& nodeName, const std::string& eventName,
                          TX3DReaderNames& reader);
    void setEndingDirectly(TRouteEnding ending, TX3DNode* node, TX3DFieldOrEvent* fieldOrEvent);
    void finishEnding(TRouteEnding ending, TX3DFieldOrEvent* fieldOrEvent);
    void unsetEnding(TRouteEnding ending, bool removeNotification = true);
    void eventReceived(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    void nodeDestroyed(TX3DNode* node);

    TX3DNode* node_[2] = {nullptr, nullptr};
    TX3DEvent* event_[2] = {nullptr, nullptr};
};

// IMPORT inline.imported AS alias.
class TX3DImport : public TX3DFileItem {
public:
    std::string_view className() const override { return "TX3DImport"; }
    std::string inlineNodeName;
    std::string importedNodeName;
    std::string importedNodeAlias;

    // The current token being IMPORT; the reader then resolves the import.
    void parse(TX3DLexer& lexer, TX3DReaderNames& reader);
    // An <IMPORT> element; false (with a warning) when a required attribute is missing.
    bool parseXML(const TDOMElement* element, TX3DReaderNames& reader);
    void saveToStream(TX3DWriter& writer) override;
    TX3DImport* deepCopy() const;
};

// EXPORT name AS alias.
class TX3DExport : public TX3DFileItem {
public:
    std::string_view className() const override { return "TX3DExport"; }
    std::string exportedNodeName;
    std::string exportedNodeAlias;

    void parse(TX3DLexer& lexer, TX3DReaderNames& reader);
    bool parseXML(const TDOMElement* element, TX3DReaderNames& reader);
    void saveToStream(TX3DWriter& writer) override;
    TX3DExport* deepCopy() const;
};

// Reads a ROUTE, IMPORT or EXPORT statement at the current token into the node's lists (routes,
// imports, exports); false when the token starts none of them.
bool parseRouteImportExport(TX3DLexer& lexer, TX3DReaderNames& reader, TX3DNode& owner, int32_t position);
// The same for an XML element of tag ROUTE, IMPORT or EXPORT.
bool parseRouteImportExportXML(const TDOMElement* element, TX3DReaderNames& reader, TX3DNode& owner,
                               int32_t position);

}  // namespace vorx
