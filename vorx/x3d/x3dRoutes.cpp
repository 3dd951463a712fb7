#include "vorx/x3d/x3dRoutes.h"

#include <limits>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorXMLUtils.h"
#include "vorx/x3d/qorX3DLexer.h"

namespace vorx {

namespace {

constexpr std::string_view endingNames[2] = {"source", "destination"};

}  // namespace

// ---- routes --------------------------------------------------------------------------------------

TX3DRoute::TX3DRoute() : lastEventTime{-std::numeric_limits<double>::max(), 0} {}

TX3DRoute::~TX3DRoute() {
    unsetEnding(reSource);
    unsetEnding(reDestination);
}

void TX3DRoute::unsetEnding(TRouteEnding ending, bool removeNotification) {
    if (ending == reSource && event_[reSource])
        event_[reSource]->removeNotification(eventReceive<&TX3DRoute::eventReceived>(this));
    if (node_[ending] && removeNotification) {
        // Both endings may hold one node, which then keeps the handler for the other one.
        const TRouteEnding other = ending == reSource ? reDestination : reSource;
        if (node_[other] != node_[ending])
            node_[ending]->removeDestructionNotification(nodeDestructionNotification<&TX3DRoute::nodeDestroyed>(this));
    }
    node_[ending] = nullptr;
    event_[ending] = nullptr;
}

void TX3DRoute::nodeDestroyed(TX3DNode* node) {
    // The event of a destroyed source goes with it: no handler to take out.
    if (node_[reSource] == node) {
        node_[reSource] = nullptr;
        event_[reSource] = nullptr;
    }
    if (node_[reDestination] == node) {
        node_[reDestination] = nullptr;
        event_[reDestination] = nullptr;
    }
}

void TX3DRoute::setEndingByNames(TRouteEnding ending, const std::string& nodeName, const std::string& eventName,
                                 TX3DReaderNames& reader) {
    unsetEnding(ending);
    try {
        bool finished = false;
        TX3DNode* node = reader.nodeNames.find(nodeName, finished);
        if (!node && reader.importedNames) node = reader.importedNames->find(nodeName, finished);
        if (!node)
            throw ERouteSetEndingError(
                format("Route %s: Node %s unusable", {std::string(endingNames[ending]), nodeName}));
        // The result of a prototype instance holds its interface on the instance node.
        if (TX3DNode* source = node->prototypeInstanceSourceNode()) node = source;
        const TRouteEnding other = ending == reSource ? reDestination : reSource;
        if (node_[other] != node)
            node->addDestructionNotification(nodeDestructionNotification<&TX3DRoute::nodeDestroyed>(this));
        node_[ending] = node;
        TX3DFieldOrEvent* item = node->fieldOrEvent(eventName);
        if (!item)
            throw ERouteSetEndingError(format("Route %s: Event %s (for node %s, type %s) unusable",
                                              {std::string(endingNames[ending]), eventName, nodeName, node->typeName()}));
        finishEnding(ending, item);
    } catch (const ERouteSetEndingError& e) {
        unsetEnding(ending);
        writelnWarning("X3d", e.message());
    }
}

void TX3DRoute::setEndingDirectly(TRouteEnding ending, TX3DNode* node, TX3DFieldOrEvent* fieldOrEvent) {
    unsetEnding(ending);
    try {
        const TRouteEnding other = ending == reSource ? reDestination : reSource;
        if (node && node_[other] != node)
            node->addDestructionNotification(nodeDestructionNotification<&TX3DRoute::nodeDestroyed>(this));
        node_[ending] = node;
        finishEnding(ending, fieldOrEvent);
    } catch (const ERouteSetEndingError& e) {
        unsetEnding(ending);
        writelnWarning("X3d", e.message());
    }
}

void TX3DRoute::finishEnding(TRouteEnding ending, TX3DFieldOrEvent* fieldOrEvent) {
    TX3DEvent* event = dynamic_cast<TX3DEvent*>(fieldOrEvent);
    if (auto* field = dynamic_cast<TX3DField*>(fieldOrEvent)) {
        if (!field->exposed())
            throw ERouteSetEndingError(format("Route %s: NonEventField %s (for node %s)",
                                              {std::string(endingNames[ending]), field->name(),
                                               node_[ending] ? node_[ending]->name : std::string()}));
        event = ending == reSource ? field->eventOut() : field->eventIn();
    }
    if (!event) throw ERouteSetEndingError(format("Route %s: Event missing", {std::string(endingNames[ending])}));
    if (!internal) {
        if (ending == reSource && event->inEvent())
            throw ERouteSetEndingError(
                format("Route: Wrong srcEvent %s (type %s)", {event->name(), event->fieldClass()->x3dType}));
        if (ending == reDestination && !event->inEvent())
            throw ERouteSetEndingError(
                format("Route: Wrong destEvent %s (type %s)", {event->name(), event->fieldClass()->x3dType}));
    }
    const TX3DEvent* source = ending == reSource ? event : event_[reSource];
    const TX3DEvent* destination = ending == reDestination ? event : event_[reDestination];
    if (source && destination && source->fieldClass() != destination->fieldClass() &&
        destination->fieldClass() != fieldClassOf<TX3DField>())
        throw ERouteSetEndingError(format("Route: typeConflict: (%s, type %s), (%s, type %s)",
                                          {source->name(), source->fieldClass()->x3dType, destination->name(),
                                           destination->fieldClass()->x3dType}));
    event_[ending] = event;
    if (ending == reSource) event->addNotification(eventReceive<&TX3DRoute::eventReceived>(this));
}

void TX3DRoute::eventReceived(TX3DEvent* event, TX3DField* value, const TX3DTime& time) {
    if (time.laterThan(lastEventTime)) {
        lastEventTime = time;
        if (event_[reDestination]) event_[reDestination]->send(value, time);
    } else if (isLogEnabled()) {
        auto nodeName = [](const TX3DNode* n) { return n ? n->name : std::string(); };
        auto eventName = [](const TX3DEvent* e) { return e ? e->name() : std::string(); };
        writelnLogFormat("X3d", "Route from (%s.%s) to (%s.%s) ignored event before %f.%d (< %f.%d)",
                         {nodeName(node_[reSource]), event->name(), nodeName(node_[reDestination]),
                          eventName(event_[reDestination]), time.seconds, int64_t(time.plusTicks),
                          lastEventTime.seconds, int64_t(lastEventTime.plusTicks)});
    }
}

void TX3DRoute::parse(TX3DLexer& lexer, TX3DReaderNames& reader) {
    lexer.nextToken();
    lexer.checkTokenIs(vtName, "node name");
    const std::string sourceNode = lexer.tokenName();
    lexer.nextToken();
    lexer.checkTokenIs(vtPeriod);
    lexer.nextToken();
    lexer.checkTokenIs(vtName, "field/event name");
    const std::string sourceEvent = lexer.tokenName();
    lexer.nextToken();
    lexer.checkTokenIsKeyword(vkTO);
    lexer.nextToken();
    lexer.checkTokenIs(vtName, "node name");
    const std::string destinationNode = lexer.tokenName();
    lexer.nextToken();
    lexer.checkTokenIs(vtPeriod);
    lexer.nextToken();
    lexer.checkTokenIs(vtName, "field/event name");
    const std::string destinationEvent = lexer.tokenName();
    lexer.nextToken();
    setSourceByNames(sourceNode, sourceEvent, reader);
    setDestinationByNames(destinationNode, destinationEvent, reader);
}

void TX3DRoute::parseXML(const TDOMElement* element, TX3DReaderNames& reader) {
    auto required = [&](std::string_view attribute) {
        std::string value;
        if (!attributeString(element, attribute, value))
            writelnWarning("X3d", "Route: Missing attr: " + std::string(attribute));
        return value;
    };
    const std::string sourceNode = required("fromNode");
    const std::string sourceEvent = required("fromField");
    const std::string destinationNode = required("toNode");
    const std::string destinationEvent = required("toField");
    setSourceByNames(sourceNode, sourceEvent, reader);
    setDestinationByNames(destinationNode, destinationEvent, reader);
}

void TX3DRoute::saveToStream(TX3DWriter& writer) {
    if (internal) return;
    std::string nodeNames[2];
    try {
        auto* names = writer.writerNames();
        for (const TRouteEnding ending : {reSource, reDestination}) {
            const std::string endingName(endingNames[ending]);
            const TX3DNode* node = node_[ending];
            if (!node) throw EX3DRouteSaveError(format("ERouteSave: %s-node missing", {endingName}));
            nodeNames[ending] = node->name;
            bool imported = false;
            if (names && names->importedNames && !names->nodeNames.isBound(node)) {
                // A node of an Inline goes by the name the file imported it under.
                const TX3DNodeNames& importedNames = *names->importedNames;
                for (int32_t i = 0; i < importedNames.count() && !imported; ++i)
                    if (importedNames.itemNode(i) == node) {
                        nodeNames[ending] = importedNames.itemName(i);
                        imported = true;
                    }
            }
            if (!imported) {
                if (node->name.empty())
                    throw EX3DRouteSaveError(format("ERouteSave: %s-node nameless", {endingName}));
                if (names) {
                    bool finished = false;
                    const TX3DNode* bound = names->nodeNames.find(node->name, finished);
                    if (!bound)
                        throw EX3DRouteSaveError(
                            format("ERouteSave: %s-node: name %s unbound", {endingName, node->name.str()}));
                    // A prototype's result is written as its instance node.
                    if (bound != node && bound->prototypeInstanceSourceNode() != node)
                        throw EX3DRouteSaveError(
                            format("ERouteSave: %s-node: name %s duplicate", {endingName, node->name.str()}));
                }
            }
            if (!event_[ending]) throw EX3DRouteSaveError(format("ERouteSave: %s-event missing", {endingName}));
            if (event_[ending]->name().empty())
                throw EX3DRouteSaveError(format("ERouteSave: %s-event nameless", {endingName}));
        }
    } catch (const EX3DRouteSaveError& e) {
        writelnWarning("X3d", e.message());
        return;
    }
    const std::string& sourceEvent = event_[reSource]->nameForVersion(writer);
    const std::string& destinationEvent = event_[reDestination]->nameForVersion(writer);
    switch (writer.encoding) {
        case xeClassic:
            writer.writelnIndent("ROUTE " + nodeNames[reSource] + "." + sourceEvent + " TO " + nodeNames[reDestination] +
                                 "." + destinationEvent);
            break;
        case xeXML:
            writer.writelnIndent("<ROUTE fromNode=" + stringToX3DXml(nodeNames[reSource]) +
                                 " fromField=" + stringToX3DXml(sourceEvent) +
                                 " toNode=" + stringToX3DXml(nodeNames[reDestination]) +
                                 " toField=" + stringToX3DXml(destinationEvent) + " />");
            break;
        default: throw EInternalError("Encoding unknown");
    }
}

TX3DRoute* TX3DRoute::deepCopy(TX3DNodeDeepCopyState& state) const {
    auto copy = std::make_unique<TX3DRoute>();
    copy->internal = internal;
    for (const TRouteEnding ending : {reSource, reDestination}) {
        if (!node_[ending] || !event_[ending]) continue;
        TX3DNode* node = state.deepCopy(node_[ending]);
        TX3DEvent* event = node->anyEvent(event_[ending]->name());
        if (!event)
            throw EInternalError(format(ending == reSource ? "Route: src %s (%s) with absent event %s"
                                                           : "Route: dest %s (%s) with absent event %s",
                                        {node->name.str(), node->typeName(), event_[ending]->name()}));
        copy->setEndingDirectly(ending, node, event);
    }
    return copy.release();
}

// ---- imports and exports -------------------------------------------------------------------------

namespace {

std::string nextName(TX3DLexer& lexer, std::string_view description) {
    lexer.nextToken();
    lexer.checkTokenIs(vtName, description);
    return lexer.tokenName();
}

// After the last name: "AS alias", else the name itself.
std::string aliasAfter(TX3DLexer& lexer, const std::string& name, std::string_view description) {
    lexer.nextToken();
    if (!lexer.tokenIsKeyword(vkAS)) return name;
    std::string alias = nextName(lexer, description);
    lexer.nextToken();
    return alias;
}

// Writes an IMPORT or EXPORT statement from its head in either encoding, with " AS" and the alias
// where the alias differs from the name.
void saveAliasedStatement(TX3DWriter& writer, const std::string& classicHead, const std::string& xmlHead,
                          const std::string& name, const std::string& alias) {
    switch (writer.encoding) {
        case xeClassic:
            writer.writeIndent(classicHead);
            if (alias != name) writer.write(" AS " + alias);
            writer.writeln();
            break;
        case xeXML:
            writer.writeIndent(xmlHead);
            if (alias != name) writer.write(" AS=" + stringToX3DXml(alias));
            writer.writeln(" />");
            break;
        default: throw EInternalError("Encoding unknown");
    }
}

}  // namespace

void TX3DImport::parse(TX3DLexer& lexer, TX3DReaderNames& reader) {
    inlineNodeName = nextName(lexer, "Inline node name");
    lexer.nextToken();
    lexer.checkTokenIs(vtPeriod);
    importedNodeName = nextName(lexer, "imported node name");
    importedNodeAlias = aliasAfter(lexer, importedNodeName, "imported node alias");
    reader.resolveImport(*this);
}

bool TX3DImport::parseXML(const TDOMElement* element, TX3DReaderNames& reader) {
    if (!attributeString(element, "inlineDEF", inlineNodeName)) {
        writelnWarning("X3d", "<IMPORT>: inlineDEF missing");
        return false;
    }
    if (!attributeString(element, "importedDEF", importedNodeName)) {
        writelnWarning("X3d", "<IMPORT>: importedDEF missing");
        if (!attributeString(element, "exportedDEF", importedNodeName)) {
            writelnWarning("X3d", "<IMPORT>: exportedDEF missing");
            return false;
        }
    }
    if (!attributeString(element, "AS", importedNodeAlias)) importedNodeAlias = importedNodeName;
    reader.resolveImport(*this);
    return true;
}

void TX3DImport::saveToStream(TX3DWriter& writer) {
    saveAliasedStatement(writer, "IMPORT " + inlineNodeName + "." + importedNodeName,
                         "<IMPORT inlineDEF=" + stringToX3DXml(inlineNodeName) +
                             " importedDEF=" + stringToX3DXml(importedNodeName),
                         importedNodeName, importedNodeAlias);
}

TX3DImport* TX3DImport::deepCopy() const {
    auto* copy = new TX3DImport;
    copy->inlineNodeName = inlineNodeName;
    copy->importedNodeName = importedNodeName;
    copy->importedNodeAlias = importedNodeAlias;
    return copy;
}

void TX3DExport::parse(TX3DLexer& lexer, TX3DReaderNames& reader) {
    exportedNodeName = nextName(lexer, "exported node name");
    exportedNodeAlias = aliasAfter(lexer, exportedNodeName, "exported node alias");
    reader.resolveExport(*this);
}

bool TX3DExport::parseXML(const TDOMElement* element, TX3DReaderNames& reader) {
    if (!attributeString(element, "localDEF", exportedNodeName)) {
        writelnWarning("X3d", "<EXPORT>: localDEF missing");
        return false;
    }
    if (!attributeString(element, "AS", exportedNodeAlias)) exportedNodeAlias = exportedNodeName;
    reader.resolveExport(*this);
    return true;
}

void TX3DExport::saveToStream(TX3DWriter& writer) {
    saveAliasedStatement(writer, "EXPORT " + exportedNodeName, "<EXPORT localDEF=" + stringToX3DXml(exportedNodeName),
                         exportedNodeName, exportedNodeAlias);
}

TX3DExport* TX3DExport::deepCopy() const {
    auto* copy = new TX3DExport;
    copy->exportedNodeName = exportedNodeName;
    copy->exportedNodeAlias = exportedNodeAlias;
    return copy;
}

// ---- reader names --------------------------------------------------------------------------------

void TX3DImportableNames::bind(const std::string& inlineName, std::unique_ptr<TX3DNodeNames> names) {
    for (auto& item : items_)
        if (item.first == inlineName) {
            item.second = std::move(names);
            return;
        }
    items_.emplace_back(inlineName, std::move(names));
}

TX3DNodeNames* TX3DImportableNames::find(std::string_view inlineName) const {
    for (const auto& item : items_)
        if (item.first == inlineName) return item.second.get();
    return nullptr;
}

void TX3DReaderNames::resolveExport(const TX3DExport& item) {
    bool finished = false;
    TX3DNode* node = nodeNames.find(item.exportedNodeName, finished);
    if (!node) {
        writelnWarningFormat("X3d", "ExportNodename %s missing", {item.exportedNodeName});
        return;
    }
    if (!exportedNames) exportedNames = std::make_unique<TX3DNodeNames>(true);
    exportedNames->bind(node, true, item.exportedNodeAlias);
}

void TX3DReaderNames::resolveImport(const TX3DImport& item) {
    const TX3DNodeNames* exported = importableNames.find(item.inlineNodeName);
    if (!exported) {
        writelnWarningFormat("X3d", "InlineNodename %s missing", {item.inlineNodeName});
        return;
    }
    bool finished = false;
    TX3DNode* node = exported->find(item.importedNodeName, finished);
    if (!node) {
        writelnWarningFormat("X3d", "ImportNodename %s missing in %s", {item.importedNodeName, item.inlineNodeName});
        return;
    }
    if (!importedNames) importedNames = std::make_unique<TX3DNodeNames>(true);
    importedNames->bind(node, true, item.importedNodeAlias);
}

// ---- statements ----------------------------------------------------------------------------------

bool parseRouteImportExport(TX3DLexer& lexer, TX3DReaderNames& reader, TX3DNode& owner, int32_t position) {
    if (lexer.tokenIsKeyword(vkROUTE)) {
        auto route = std::make_unique<TX3DRoute>();
        route->parse(lexer, reader);
        route->positionInParent = position;
        owner.addRoute(route.release());
    } else if (lexer.tokenIsKeyword(vkIMPORT)) {
        auto item = std::make_unique<TX3DImport>();
        item->parse(lexer, reader);
        item->positionInParent = position;
        owner.addImport(item.release());
    } else if (lexer.tokenIsKeyword(vkEXPORT)) {
        auto item = std::make_unique<TX3DExport>();
        item->parse(lexer, reader);
        item->positionInParent = position;
        owner.addExport(item.release());
    } else {
        return false;
    }
    return true;
}

bool parseRouteImportExportXML(const TDOMElement* element, TX3DReaderNames& reader, TX3DNode& owner,
                               int32_t position) {
    const std::string tag = tagName(element);
    if (tag == "ROUTE") {
        auto route = std::make_unique<TX3DRoute>();
        route->parseXML(element, reader);
        route->positionInParent = position;
        owner.addRoute(route.release());
    } else if (tag == "IMPORT") {
        auto item = std::make_unique<TX3DImport>();
        if (item->parseXML(element, reader)) {
            item->positionInParent = position;
            owner.addImport(item.release());
        }
    } else if (tag == "EXPORT") {
        auto item = std::make_unique<TX3DExport>();
        if (item->parseXML(element, reader)) {
            item->positionInParent = position;
            owner.addExport(item.release());
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace vorx
