#include "vorx/x3d/x3dPrototypes.h"

#include <unordered_set>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/base/qorXMLUtils.h"
#include "vorx/x3d/qorX3DLexer.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesCache.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesIO.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

// ---- access types --------------------------------------------------------------------------------

TX3DKeywords accessTypeKeywords(std::initializer_list<TX3DAccessType> accessTypes) {
    static constexpr TX3DKeyword vrml97[] = {vkEventIn, vkEventOut, vkField, vkExposedField};
    static constexpr TX3DKeyword x3d[] = {vkInputOnly, vkOutputOnly, vkInitializeOnly, vkInputOutput};
    std::vector<TX3DKeyword> list;
    for (const TX3DAccessType a : accessTypes) {
        list.push_back(vrml97[a]);
        list.push_back(x3d[a]);
    }
    TX3DKeywords keywords;
    for (const TX3DKeyword k : list) keywords = keywords.with(k);
    return keywords;
}

TX3DKeywords accessTypeKeywords(TX3DAccessTypes accessTypes) {
    static constexpr TX3DKeyword vrml97[] = {vkEventIn, vkEventOut, vkField, vkExposedField};
    static constexpr TX3DKeyword x3d[] = {vkInputOnly, vkOutputOnly, vkInitializeOnly, vkInputOutput};
    TX3DKeywords keywords;
    for (const TX3DAccessType a : {atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput})
        if (accessTypes.contains(a)) keywords = keywords.with(vrml97[a]).with(x3d[a]);
    return keywords;
}

std::string_view accessTypeText(TX3DAccessType accessType, const TX3DWriter& writer) {
    static constexpr std::string_view x3d[] = {"inputOnly", "outputOnly", "initializeOnly", "inputOutput"};
    static constexpr std::string_view vrml[] = {"eventIn", "eventOut", "field", "exposedField"};
    return writer.encoding == xeXML || writer.version.major >= 3 ? x3d[accessType] : vrml[accessType];
}

// ---- interface declarations ----------------------------------------------------------------------

TX3DAccessType TX3DInterfaceDeclaration::accessType() const {
    if (const TX3DEvent* e = event()) return e->inEvent() ? atInputOnly : atOutputOnly;
    const TX3DField* f = field();
    return f && f->exposed() ? atInputOutput : atInitializeOnly;
}

void TX3DInterfaceDeclaration::setFieldOrEvent(TX3DFieldOrEvent* item) {
    fieldOrEvent_.reset(item);
    if (item) item->setParentInterfaceDeclaration(this);
}

namespace {

TX3DFieldOrEvent* createDeclared(TX3DFieldClass fieldClass, TX3DAccessType access, TX3DNode* parentNode,
                                 const std::string& name) {
    if (access == atInputOnly || access == atOutputOnly)
        return fieldClass->eventFieldClass()->createEvent(parentNode, name, access == atInputOnly);
    return fieldClass->createUndefined(parentNode, access == atInputOutput, name);
}

}  // namespace

void TX3DInterfaceDeclaration::parse(TX3DLexer& lexer, TX3DReader& reader, bool fieldValue, bool isClauseAllowed) {
    setFieldOrEvent(nullptr);
    TX3DAccessType access;
    if (lexer.tokenIsKeyword(accessTypeKeywords({atInputOnly})))
        access = atInputOnly;
    else if (lexer.tokenIsKeyword(accessTypeKeywords({atOutputOnly})))
        access = atOutputOnly;
    else if (lexer.tokenIsKeyword(accessTypeKeywords({atInitializeOnly})))
        access = atInitializeOnly;
    else if (lexer.tokenIsKeyword(accessTypeKeywords({atInputOutput})))
        access = atInputOutput;
    else
        throw EX3DParserError(lexer, "Wrong interface declaration: " + lexer.describeToken());
    lexer.nextToken();
    lexer.checkTokenIs(vtName, "IDecl: field type");
    const TX3DFieldClass fieldClass = x3dFieldsManager().x3dTypeNameToClass(lexer.tokenName());
    if (!fieldClass || !fieldClass->createUndefined)
        throw EX3DParserError(lexer, "Wrong field type: " + lexer.describeToken());
    lexer.nextToken();
    lexer.checkTokenIs(vtName, "IDecl: name");
    const std::string name = lexer.tokenName();
    setFieldOrEvent(createDeclared(fieldClass, access, parentNode, name));
    lexer.nextToken();
    if (TX3DField* f = field()) {
        if (fieldValue)
            f->parse(lexer, reader, isClauseAllowed);
        else if (isClauseAllowed && lexer.tokenIsKeyword(vkIS))
            f->parseIsClause(lexer);
    } else if (isClauseAllowed) {
        event()->parseIsClause(lexer);
    }
}

void TX3DInterfaceDeclaration::parseXML(const TDOMElement* element, TX3DReader& reader, bool fieldValue) {
    setFieldOrEvent(nullptr);
    std::string text;
    if (!attributeString(element, "accessType", text)) throw EX3DXmlError("IDecl: accessType missing");
    TX3DAccessType access;
    if (text == "inputOnly")
        access = atInputOnly;
    else if (text == "outputOnly")
        access = atOutputOnly;
    else if (text == "initializeOnly")
        access = atInitializeOnly;
    else if (text == "inputOutput")
        access = atInputOutput;
    else
        throw EX3DXmlError(format("IDecl: accessType %s unknown", {text}));
    if (!attributeString(element, "type", text)) throw EX3DXmlError("IDecl: type missing");
    const TX3DFieldClass fieldClass = x3dFieldsManager().x3dTypeNameToClass(text);
    if (!fieldClass || !fieldClass->createUndefined) throw EX3DXmlError(format("IDecl: type %s unknown", {text}));
    std::string name;
    if (!attributeString(element, "name", name)) throw EX3DXmlError("IDecl: name missing");
    setFieldOrEvent(createDeclared(fieldClass, access, parentNode, name));
    if (TX3DField* f = field(); f && fieldValue) {
        if (attributeString(element, "value", text))
            f->parseXMLAttribute(text, reader);
        else
            f->parseXMLElement(element, reader);
    }
}

void TX3DInterfaceDeclaration::saveToStreamWithValue(TX3DWriter& writer, bool fieldValue) {
    TX3DFieldOrEvent* item = fieldOrEvent_.get();
    if (!item) throw EInternalError("IDecl: Field/Event missing");
    const std::string access(accessTypeText(accessType(), writer));
    const std::string& name = item->nameForVersion(writer);
    TX3DField* f = field();
    const std::string type(f ? f->x3dType() : event()->fieldClass()->x3dType);
    switch (writer.encoding) {
        case xeXML: {
            const std::string start = "<field accessType=" + stringToX3DXml(access) +
                " type=" + stringToX3DXml(type) + " name=" + stringToX3DXml(name);
            if (!f) {
                writer.writelnIndent(start + " />");
                return;
            }
            writer.writeIndent(start);
            if (!fieldValue || f->valueFromIsClause() || f->isClauseCount() > 0) {
                writer.writeln(" />");
                return;
            }
            f->saveXmlValueAndClose(writer, "</field>");
            return;
        }
        case xeClassic:
            writer.writeIndent(access + " ");
            writer.write(type + " ");
            if (f && fieldValue && !f->valueFromIsClause() && f->isClauseCount() == 0) {
                writer.setDiscardNextIndent();
                f->saveToStreamWithOptions(writer, true, false);
            } else if (item->isClauseCount() > 0) {
                writer.setDiscardNextIndent();
                item->saveToStreamIsClauses(writer);
            } else {
                writer.writeln(name);
            }
            return;
    }
    throw EInternalError("IDecl: Encoding unknown");
}

TX3DFieldOrEvent* TX3DInterfaceDeclaration::copyFieldOrEvent(TX3DNode* node) const {
    if (const TX3DField* f = field()) {
        TX3DField* copy = f->fieldClass()->createUndefined(node, f->exposed(), f->name());
        copy->assign(*f);
        copy->assignDefaultValueFromValue();
        return copy;
    }
    if (const TX3DEvent* e = event()) {
        TX3DEvent* copy = e->fieldClass()->createEvent(node, e->name(), e->inEvent());
        copy->assign(*e);
        return copy;
    }
    throw EInternalError("IDecl: Field/Event missing");
}

void TX3DInterfaceDeclaration::addCopyToNode(TX3DNode* node) const {
    TX3DFieldOrEvent* copy = copyFieldOrEvent(node);
    if (auto* f = dynamic_cast<TX3DField*>(copy))
        node->addField(f);
    else
        node->addEvent(static_cast<TX3DEvent*>(copy));
}

void TX3DInterfaceDeclaration::addFieldOrEventToNode(TX3DNode* node) const {
    if (TX3DField* f = field())
        node->addField(f);
    else if (TX3DEvent* e = event())
        node->addEvent(e);
    else
        throw EInternalError("IDecl: Field/Event missing");
}

TX3DInterfaceDeclaration* TX3DInterfaceDeclaration::copy(TX3DNode* parentNode) const {
    auto declaration = std::make_unique<TX3DInterfaceDeclaration>(parentNode);
    declaration->setFieldOrEvent(copyFieldOrEvent(parentNode));
    // A copy is written where the original was.
    declaration->positionInParent = positionInParent;
    return declaration.release();
}

TX3DField* TX3DInterfaceDeclarationList::tryFindField(std::string_view name) const {
    for (const auto& d : items_)
        if (TX3DField* f = d->field(); f && f->name() == name) return f;
    return nullptr;
}

// ---- prototypes ----------------------------------------------------------------------------------

void TX3DPrototypeBase::parseInterface(TX3DLexer& lexer, TX3DReader& reader, bool fieldValue) {
    lexer.checkTokenIs(vtOpenSqBracket);
    lexer.nextToken();
    const TX3DKeywords keywords = accessTypeKeywords({atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput});
    while (lexer.token() != vtCloseSqBracket) {
        if (!lexer.tokenIsKeyword(keywords))
            throw EX3DParserError(lexer, "Wrong interface declaration: " + lexer.describeToken());
        auto declaration = std::make_unique<TX3DInterfaceDeclaration>(nullptr);
        declaration->parse(lexer, reader, fieldValue, false);
        interfaceDeclarations.add(declaration.release());
    }
    lexer.nextToken();
}

void TX3DPrototypeBase::parseHead(TX3DLexer& lexer, TX3DReaderNames& reader, bool fieldValue) {
    lexer.nextToken();
    lexer.checkTokenIs(vtName, "prototype name");
    name = lexer.tokenName();
    lexer.nextToken();
    parseInterface(lexer, reader, fieldValue);
    baseUrl = reader.baseUrl;
}

void TX3DPrototypeBase::parseInterfaceXML(const TDOMElement* element, TX3DReader& reader, bool fieldValue) {
    TXMLElementIterator children(element);
    while (children.getNext()) {
        if (tagName(children.current()) != "field") {
            writelnWarning("X3d", "Prototype IDecl: non <field> element");
            continue;
        }
        auto declaration = std::make_unique<TX3DInterfaceDeclaration>(nullptr);
        declaration->parseXML(children.current(), reader, fieldValue);
        interfaceDeclarations.add(declaration.release());
    }
}

void TX3DPrototypeBase::saveInterface(TX3DWriter& writer, bool fieldValue) {
    if (writer.encoding == xeClassic) {
        writer.writeln("[");
        writer.incIndent();
    }
    for (int32_t i = 0; i < interfaceDeclarations.count(); ++i)
        interfaceDeclarations.items(i)->saveToStreamWithValue(writer, fieldValue);
    if (writer.encoding == xeClassic) {
        writer.decIndent();
        writer.writelnIndent("]");
    }
}

namespace {

// A scope for a prototype body: the outer reader's prototypes, nothing of its node names.
std::unique_ptr<TX3DReaderNames> bodyReader(const TX3DReaderNames& outer) {
    auto reader = std::make_unique<TX3DReaderNames>(true, outer);
    reader->prototypeNames->assign(*outer.prototypeNames);
    return reader;
}

void bindPrototype(TX3DReaderNames& reader, TX3DPrototypeBase* prototype) {
    if (!reader.prototypeNames) reader.prototypeNames = std::make_unique<TX3DPrototypeNames>();
    reader.prototypeNames->bind(prototype);
}

}  // namespace

void TX3DPrototype::parse(TX3DLexer& lexer, TX3DReaderNames& reader) {
    parseHead(lexer, reader, true);
    lexer.checkTokenIs(vtOpenCurlyBracket);
    lexer.nextToken();
    node.reset();
    {
        std::unique_ptr<TX3DReaderNames> body = bodyReader(reader);
        node.reset(parseStatements(lexer, *body, vtCloseCurlyBracket, false));
    }
    lexer.nextToken();
    bindPrototype(reader, this);
}

void TX3DPrototype::parseXML(const TDOMElement* element, TX3DReaderNames& reader) {
    baseUrl = reader.baseUrl;
    if (!attributeString(element, "name", name)) throw EX3DXmlError("Prototype: name missing");
    if (const TDOMElement* interfaceElement = childElement(element, "ProtoInterface", false))
        parseInterfaceXML(interfaceElement, reader, true);
    const TDOMElement* bodyElement = childElement(element, "ProtoBody", false);
    if (!bodyElement) throw EX3DXmlError(format("Prototype %s: ProtoBody missing", {name}));
    node.reset();
    {
        std::unique_ptr<TX3DReaderNames> body = bodyReader(reader);
        node.reset(parseStatementsXml(bodyElement, false, nullptr, *body));
    }
    bindPrototype(reader, this);
}

void TX3DPrototype::saveToStream(TX3DWriter& writer) {
    auto* names = writer.writerNames();
    if (!names) throw EConvertError("Invalid type cast");
    const bool xml = writer.encoding == xeXML;
    if (xml) {
        writer.writelnIndent("<ProtoDeclare name=" + stringToX3DXml(name) + ">");
        writer.incIndent();
        writer.writelnIndent("<ProtoInterface>");
        writer.incIndent();
        saveInterface(writer, true);
        writer.decIndent();
        writer.writelnIndent("</ProtoInterface>");
    } else {
        writer.writeIndent("PROTO " + name + " ");
        saveInterface(writer, true);
    }
    // DEF and USE inside the body do not mix with the rest of the file.
    TX3DNodeNames outerNames(false);
    outerNames.bindAll(names->nodeNames);
    TX3DNodeNames& nodeNames = names->nodeNames;
    auto restore = [&] {
        nodeNames.clear();
        nodeNames.bindAll(outerNames);
    };
    nodeNames.clear();
    try {
        writer.writelnIndent(xml ? "<ProtoBody>" : "{");
        writer.incIndent();
        if (node) node->saveToStream(writer);
        writer.decIndent();
        writer.writelnIndent(xml ? "</ProtoBody>" : "}");
    } catch (...) {
        restore();
        throw;
    }
    restore();
    if (xml) {
        writer.decIndent();
        writer.writelnIndent("</ProtoDeclare>");
    }
}

TX3DExternalPrototype::TX3DExternalPrototype() : urls(nullptr, false, "", {}) {}

TX3DExternalPrototype::~TX3DExternalPrototype() { unloadReferenced(); }

void TX3DExternalPrototype::parse(TX3DLexer& lexer, TX3DReaderNames& reader) {
    parseHead(lexer, reader, false);
    urls.parse(lexer, reader, false);
    bindPrototype(reader, this);
    loadReferenced();
}

void TX3DExternalPrototype::parseXML(const TDOMElement* element, TX3DReaderNames& reader) {
    baseUrl = reader.baseUrl;
    if (!attributeString(element, "name", name)) throw EX3DXmlError("ExternPrototype: name missing");
    parseInterfaceXML(element, reader, false);
    std::string text;
    if (!attributeString(element, "url", text)) throw EX3DXmlError("ExternPrototype: url missing");
    urls.parseXMLAttribute(text, reader);
    bindPrototype(reader, this);
    loadReferenced();
}

void TX3DExternalPrototype::saveToStream(TX3DWriter& writer) {
    switch (writer.encoding) {
        case xeClassic:
            writer.writeIndent("EXTERNPROTO " + name + " ");
            saveInterface(writer, false);
            urls.saveToStream(writer);
            return;
        case xeXML:
            writer.writeIndent("<ExternProtoDeclare name=" + stringToX3DXml(name) + " url=");
            urls.saveToStreamWithOptions(writer, true, true);
            writer.writeln(">");
            writer.incIndent();
            saveInterface(writer, false);
            writer.decIndent();
            writer.writelnIndent("</ExternProtoDeclare>");
            return;
    }
    throw EInternalError("Encoding unknown");
}

void TX3DExternalPrototype::unloadReferenced() {
    referencedPrototype = nullptr;
    x3dCache().freeCachedModel(referencedPrototypeNode);
    referencedClass = nullptr;
}

void TX3DExternalPrototype::loadReferenced() {
    unloadReferenced();
    for (int32_t i = 0; i < urls.count(); ++i) {
        const std::string& url = urls.items()[i];
        if (url.size() >= 4 && lowerCaseAscii(url.substr(0, 4)) == "urn:") {
            referencedClass = nodesManager().urnToClass(url);
            if (referencedClass) return;
            writelnWarningFormat("X3d", "Node URN %s unknown", {url});
            continue;
        }
        std::string fileUrl = resolveUri(baseUrl, url);
        std::string anchor;
        uriSplitFragment(fileUrl, anchor);
        TX3DNode* loaded = nullptr;
        try {
            // Only file and data URLs open: the engine has no network.
            const std::string scheme = uriScheme(fileUrl);
            if (scheme != "file" && scheme != "data" && !scheme.empty())
                throw Exception(format("URL protocol %s unsupported", {scheme}));
            loaded = x3dCache().loadCachedModel(fileUrl);
        } catch (const std::exception& e) {
            writelnWarning("X3d", "Prototype: Load from " + uriDisplay(fileUrl) + " failed: " + e.what());
            continue;
        }
        TX3DPrototype* found = nullptr;
        if (auto* root = dynamic_cast<TX3DFileRootNode*>(loaded); root && root->prototypeNames)
            for (int32_t p = 0; p < root->prototypeNames->count() && !found; ++p) {
                auto* candidate = dynamic_cast<TX3DPrototype*>(root->prototypeNames->items(p));
                if (candidate && (anchor.empty() || candidate->name == anchor)) found = candidate;
            }
        if (!found) {
            x3dCache().freeCachedModel(loaded);
            writelnWarning("X3d", "Prototype: Load from " + uriDisplay(fileUrl) + " failed: " +
                                      (anchor.empty() ? std::string("PROTO missing") : "PROTO " + anchor + " missing"));
            continue;
        }
        referencedPrototypeNode = loaded;
        referencedPrototype = found;
        for (int32_t d = 0; d < interfaceDeclarations.count(); ++d) {
            TX3DField* own = interfaceDeclarations.items(d)->field();
            if (!own) continue;
            TX3DField* theirs = found->interfaceDeclarations.tryFindField(own->name());
            if (!theirs) {
                writelnWarningFormat("X3d", "Prototype %s (for ExternPrototype %s) lacks field %s",
                                     {found->name, name, own->name()});
                continue;
            }
            try {
                own->assignValue(theirs);
            } catch (const EX3DFieldAssign& e) {
                writelnWarning("X3d", format("ExternPrototype %s: Points to prototype %s failed: ", {name, found->name}) +
                                          e.message());
            }
        }
        return;
    }
}

void TX3DPrototypeNames::bind(TX3DPrototypeBase* prototype) {
    for (Item& item : items_)
        if (item.name == prototype->name) {
            item.prototype = prototype->lifetime();
            return;
        }
    items_.push_back({prototype->name, prototype->lifetime()});
}

TX3DPrototypeBase* TX3DPrototypeNames::items(int32_t i) const {
    const std::shared_ptr<TX3DPrototypeBase*> p = items_[size_t(i)].prototype.lock();
    return p ? *p : nullptr;
}

TX3DPrototypeBase* TX3DPrototypeNames::find(std::string_view name) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items_[size_t(i)].name == name) return items(i);
    return nullptr;
}

// ---- prototype instances -------------------------------------------------------------------------

TX3DProtoInstanceNode::TX3DProtoInstanceNode(const std::string& name, const std::string& baseUrl)
    : TX3DNode(name, baseUrl) {
    throw EInternalError("create() disallowed");
}

TX3DProtoInstanceNode* TX3DProtoInstanceNode::createPrototypeNode(const std::string& name, const std::string& baseUrl,
                                                                  TX3DPrototypeBase* prototype) {
    auto node = std::unique_ptr<TX3DProtoInstanceNode>(new TX3DProtoInstanceNode(Prototyped{}, name, baseUrl));
    node->prototype_ = prototype;
    node->prototypeLifetime_ = prototype->lifetime();
    node->prototypeName_ = prototype->name;
    const TX3DPrototypeBase* declared = prototype;
    if (auto* external = dynamic_cast<TX3DExternalPrototype*>(prototype); external && external->referencedPrototype)
        declared = external->referencedPrototype;
    for (int32_t i = 0; i < declared->interfaceDeclarations.count(); ++i)
        declared->interfaceDeclarations.items(i)->addCopyToNode(node.get());
    return node.release();
}

TX3DNode* TX3DProtoInstanceNode::deepCopyCreate(TX3DNodeDeepCopyState&) {
    // The copy takes this node's own items, so that it does not depend on the prototype still
    // existing.
    auto copy = std::unique_ptr<TX3DProtoInstanceNode>(new TX3DProtoInstanceNode(Prototyped{}, name, baseUrl));
    copy->prototype_ = prototype_;
    copy->prototypeLifetime_ = prototypeLifetime_;
    copy->prototypeName_ = prototypeName_;
    for (int32_t i = 0; i < fieldsCount(); ++i)
        copy->addField(field(i)->fieldClass()->createUndefined(copy.get(), field(i)->exposed(), field(i)->name()));
    for (int32_t i = 0; i < eventsCount(); ++i)
        copy->addEvent(event(i)->fieldClass()->createEvent(copy.get(), event(i)->name(), event(i)->inEvent()));
    return copy.release();
}

void TX3DProtoInstanceNode::receive(TX3DFieldOrEvent* bodyItem, TX3DFieldOrEvent* instanceItem,
                                    TqorStringList& names, const std::string& prototypeName) {
    for (int32_t i = 0; i < instanceItem->isClauseCount(); ++i) names.add(instanceItem->isClauseName(i));
    if (auto* target = dynamic_cast<TX3DField*>(bodyItem)) {
        auto* source = static_cast<TX3DField*>(instanceItem);
        try {
            target->assignValue(source);
            target->setValueFromIsClause(true);
        } catch (const EX3DFieldAssignInvalidClass&) {
            writelnWarningFormat("X3d", "Prototype %s: field (type %s, name %s) points to field (type %s, named %s)",
                                 {prototypeName, std::string(target->x3dType()), target->name(),
                                  std::string(source->x3dType()), source->name()});
        } catch (const EX3DFieldAssign& e) {
            writelnWarning("X3d", format("Prototype %s: Expanding failed:", {prototypeName}) + e.message());
        }
        return;
    }
    auto* target = static_cast<TX3DEvent*>(bodyItem);
    auto* source = static_cast<TX3DEvent*>(instanceItem);
    if (target->inEvent() != source->inEvent()) {
        auto direction = [](const TX3DEvent* e) { return std::string(e->inEvent() ? "input" : "output"); };
        writelnWarningFormat("X3d", "Prototype %s: event %s points to event %s",
                             {prototypeName, direction(target), direction(source)});
        return;
    }
    if (target->fieldClass() != source->fieldClass()) {
        writelnWarningFormat("X3d", "Prototype %s: event %s points to event %s",
                             {prototypeName, std::string(target->fieldClass()->x3dType),
                              std::string(source->fieldClass()->x3dType)});
        return;
    }
    auto route = std::make_unique<TX3DRoute>();
    route->internal = true;
    if (source->inEvent()) {
        route->setSourceDirectly(this, source);
        route->setDestinationDirectly(target);
    } else {
        route->setSourceDirectly(target);
        route->setDestinationDirectly(this, source);
    }
    addRoute(route.release());
}

void TX3DProtoInstanceNode::resolveField(TX3DField* field, const std::string& prototypeName) {
    if (field->isClauseCount() > 0) {
        TqorStringList names;
        for (int32_t c = 0; c < field->isClauseCount(); ++c) {
            const std::string is = field->isClauseName(c);
            if (const int32_t i = indexOfField(is); i >= 0) {
                TX3DField* instanceField = this->field(i);
                receive(field, instanceField, names, prototypeName);
                if (field->exposed() && instanceField->exposed()) {
                    instanceField->setExposedEventsLinked(false);
                    receive(field->eventIn(), instanceField->eventIn(), names, prototypeName);
                    receive(field->eventOut(), instanceField->eventOut(), names, prototypeName);
                }
            } else if (TX3DEvent* e = field->exposed() ? anyEvent(is) : nullptr) {
                receive(e->inEvent() ? field->eventIn() : field->eventOut(), e, names, prototypeName);
            } else {
                writelnWarningFormat("X3d",
                                     field->exposed() ? "Prototype %s: field %s points to missing field/event %s"
                                                      : "Prototype %s: field %s points to missing field %s",
                                     {prototypeName, field->name(), is});
            }
        }
        field->setIsClauseNames(&names);
    }
    if (field->exposed()) {
        if (TX3DEvent* e = field->existingExposedEvent(true)) resolveEvent(e, prototypeName);
        if (TX3DEvent* e = field->existingExposedEvent(false)) resolveEvent(e, prototypeName);
    }
}

void TX3DProtoInstanceNode::resolveEvent(TX3DEvent* event, const std::string& prototypeName) {
    if (event->isClauseCount() == 0) return;
    TqorStringList names;
    for (int32_t c = 0; c < event->isClauseCount(); ++c) {
        const std::string is = event->isClauseName(c);
        if (const int32_t i = indexOfEvent(is); i >= 0)
            receive(event, this->event(i), names, prototypeName);
        else
            writelnWarningFormat("X3d", "Prototype %s: event %s points to missing event %s",
                                 {prototypeName, event->name(), is});
    }
    event->setIsClauseNames(&names);
}

TX3DNode* TX3DProtoInstanceNode::instantiate() {
    TX3DPrototypeBase* base = prototype();
    if (!base) throw EX3DPrototypeInstantiateError(format("Prototype %s: load failure", {prototypeName_}));
    TX3DPrototype* proto = dynamic_cast<TX3DPrototype*>(base);
    if (auto* external = dynamic_cast<TX3DExternalPrototype*>(base)) {
        proto = external->referencedPrototype;
        if (!proto) throw EX3DPrototypeInstantiateError(format("Prototype %s: load failure", {base->name}));
    } else if (!proto) {
        throw EX3DPrototypeInstantiateError(
            format("Prototype %s: class %s unknown", {base->name, std::string(base->className())}));
    }
    if (!proto->node) throw EX3DPrototypeInstantiateError(format("Prototype %s: nodes missing", {proto->name}));
    std::unique_ptr<TX3DFileRootNode> copy(static_cast<TX3DFileRootNode*>(proto->node->deepCopy()));
    // Every node of the copy once, inactive ones too.
    std::unordered_set<TX3DNode*> seen{copy.get()};
    std::vector<TX3DNode*> pending{copy.get()};
    while (!pending.empty()) {
        TX3DNode* n = pending.back();
        pending.pop_back();
        // A field not made yet has neither IS clauses nor events.
        for (int32_t i = 0; i < n->fieldsCount(); ++i)
            if (TX3DField* f = n->fieldIfMade(i)) resolveField(f, proto->name);
        for (int32_t i = 0; i < n->eventsCount(); ++i)
            if (TX3DEvent* e = n->eventIfMade(i)) resolveEvent(e, proto->name);
        n->directEnumerateAll([&](TX3DNode*, TX3DNode* child) -> void* {
            if (child && seen.insert(child).second) pending.push_back(child);
            return nullptr;
        });
    }
    if (copy->fdChildren->count() == 0)
        throw EX3DPrototypeInstantiateError(format("Prototype %s: nodes missing", {proto->name}));
    TX3DNode* result = copy->fdChildren->extract(0);
    if (!result) throw EX3DPrototypeInstantiateError(format("Prototype %s: nodes missing", {proto->name}));
    result->name = name;
    if (result->prototypeInstance) {
        prototypeInstance = true;
        setPrototypeInstanceSourceNode(result->prototypeInstanceSourceNode());
        setPrototypeInstanceHelpers(result->prototypeInstanceHelpers());
    }
    result->prototypeInstance = true;
    result->setPrototypeInstanceSourceNode(this);
    result->setPrototypeInstanceHelpers(copy.release());
    return result;
}

// ---- reading -------------------------------------------------------------------------------------

namespace {

// A new PROTO, or EXTERNPROTO when external, owned by owner from the start: the reader's names may
// point to it once it is read.
TX3DPrototypeBase* addNewPrototype(TX3DNode& owner, bool external, int32_t position) {
    std::unique_ptr<TX3DPrototypeBase> prototype;
    if (external)
        prototype = std::make_unique<TX3DExternalPrototype>();
    else
        prototype = std::make_unique<TX3DPrototype>();
    TX3DPrototypeBase* p = prototype.get();
    p->positionInParent = position;
    owner.addPrototype(prototype.release());
    return p;
}

}  // namespace

bool parsePrototype(TX3DLexer& lexer, TX3DReaderNames& reader, TX3DNode& owner, int32_t position) {
    const bool external = lexer.tokenIsKeyword(vkEXTERNPROTO);
    if (!external && !lexer.tokenIsKeyword(vkPROTO)) return false;
    addNewPrototype(owner, external, position)->parse(lexer, reader);
    return true;
}

bool parsePrototypeXML(const TDOMElement* element, TX3DReaderNames& reader, TX3DNode& owner, int32_t position) {
    const std::string tag = tagName(element);
    const bool external = tag == "ExternProtoDeclare";
    if (!external && tag != "ProtoDeclare") return false;
    addNewPrototype(owner, external, position)->parseXML(element, reader);
    return true;
}

TX3DNode* createPrototypeNodeByName(const std::string& type, const std::string& name, TX3DReaderNames& reader) {
    TX3DPrototypeBase* prototype = reader.prototypeNames ? reader.prototypeNames->find(type) : nullptr;
    if (!prototype) return nullptr;
    if (auto* external = dynamic_cast<TX3DExternalPrototype*>(prototype);
        external && external->referencedClass && external->referencedClass->create)
        return external->referencedClass->create(name, reader.baseUrl);
    return TX3DProtoInstanceNode::createPrototypeNode(name, reader.baseUrl, prototype);
}

TX3DNode* instantiateIfPrototype(TX3DNode* node, TX3DReaderNames& reader) {
    auto* instance = dynamic_cast<TX3DProtoInstanceNode*>(node);
    if (!instance) return node;
    try {
        TX3DNode* result = instance->instantiate();
        reader.nodeNames.bind(result, true, result->name);
        return result;
    } catch (const EX3DPrototypeInstantiateError& e) {
        writelnWarning("X3d", e.message());
        return node;
    } catch (...) {
        // A refused expansion ends the read: the instance is nobody's yet.
        delete node;
        throw;
    }
}

TX3DNode* parseProtoInstanceXML(const TDOMElement* element, const std::string& name, TX3DReaderNames& reader) {
    std::string prototypeName;
    if (!attributeString(element, "name", prototypeName)) throw EX3DXmlError("<ProtoInstance>: name missing");
    TX3DNode* node = createPrototypeNodeByName(prototypeName, name, reader);
    if (!node) throw EX3DXmlError(format("<ProtoInstance>: unknown name %s", {prototypeName}));
    try {
        reader.nodeNames.bind(node, false, name);
        int32_t position = 0;
        TXMLElementIterator children(element);
        while (children.getNext()) {
            const TDOMElement* child = children.current();
            const std::string tag = tagName(child);
            if (tag == "fieldValue") {
                std::string fieldName;
                if (!attributeString(child, "name", fieldName)) {
                    writelnWarning("X3d", "<fieldValue>: name missing");
                    continue;
                }
                const int32_t i = node->indexOfField(fieldName);
                if (i < 0) {
                    writelnWarningFormat("X3d", "<fieldValue>: unknown name %s", {fieldName});
                    continue;
                }
                std::string value;
                if (attributeString(child, "value", value))
                    node->field(i)->parseXMLAttribute(value, reader);
                else
                    node->field(i)->parseXMLElement(child, reader);
                node->field(i)->positionInParent = position;
            } else if (tag == "IS") {
                parseIsXml(node, child, position);
            } else {
                writelnWarningFormat("X3d", "<ProtoInstance>: wrong content %s", {tag});
            }
            ++position;
        }
    } catch (...) {
        delete node;
        throw;
    }
    node = instantiateIfPrototype(node, reader);
    reader.nodeNames.bind(node, true, name);
    return node;
}

}  // namespace vorx
