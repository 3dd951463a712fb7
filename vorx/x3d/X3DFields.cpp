#include "vorx/x3d/X3DFields.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodes.h"
#include "vorx/x3d/x3dSharedWords.h"

namespace vorx {

std::string x3dChangesToStr(const TX3DChanges& changes) {
    std::string s = "[";
    bool first = true;
    for (int k = 0; k <= 35; ++k) {
        if (!changes.contains(k)) continue;
        if (!first) s += ',';
        s += std::to_string(k);
        first = false;
    }
    return s + "]";
}

TAbstractX3DScene* sceneOfNode(const TX3DNode* node) { return node ? node->scene : nullptr; }

// ---- writer and reader ---------------------------------------------------------------------------

TX3DWriter::~TX3DWriter() {
    try {
        flush();
    } catch (...) {
    }
}

void TX3DWriter::startBuffering() {
    if (buffered_) return;
    flush();
    if (capacity_ < bufferBlock) {
        buffer_.reset(new char[bufferBlock]);
        capacity_ = bufferBlock;
    }
    buffered_ = true;
    base_ = at_ = buffer_.get();
    end_ = base_ + capacity_;
}

void TX3DWriter::flush() {
    if (at_ == base_) return;
    // What the stream refuses is dropped, as the buffer is emptied first.
    const size_t n = size_t(at_ - base_);
    at_ = base_;
    stream->writeBuffer(base_, int64_t(n));
}

void TX3DWriter::writeLong(std::string_view text) {
    if (text.empty()) return;
    flush();
    if (!buffered_ || text.size() >= capacity_) {
        stream->writeBuffer(text.data(), int64_t(text.size()));
        return;
    }
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
}

void TX3DWriter::writeIndentedLong(std::string_view before, size_t tabs, std::string_view text,
                                   std::string_view after) {
    write(before);
    write({tabRun, tabs});
    write(text);
    write(after);
}

char* TX3DWriter::makeRoom(size_t n) {
    if (n > roomMax) throw EInternalError("X3D writer: room asked beyond its bound");
    flush();
    if (!buffer_) {
        // Unbuffered, the room lies beyond the end, which stays at the start.
        buffer_.reset(new char[roomMax]);
        capacity_ = roomMax;
        base_ = at_ = end_ = buffer_.get();
    }
    return at_;
}

void TX3DReader::unitConversion(std::string_view category, long double factor) {
    if (version.major < 3 || (version.major == 3 && version.minor < 3))
        writelnWarning("X3d", "UNIT decl in old version");
    if (category == "angle")
        angleConversionFactor = factor;
    else if (category == "length")
        lengthConversionFactor = factor;
    else if (category != "force" && category != "mass")
        writelnWarningFormat("X3d", "UNIT type %s unknown", {category});
}

// ---- file items ----------------------------------------------------------------------------------

void TX3DFileItem::assign(const TX3DFileItem& source) {
    throw EConvertError(format("Cannot assign a %s to a %s", {source.className(), className()}));
}

TX3DFileItem* TX3DFileItemList::items(int32_t index) const {
    if (index < 0 || index >= count()) throw EListError(format("List index (%d) out of bounds", {index}));
    return items_[size_t(index)];
}

void TX3DFileItemList::add(TX3DFileItem* item) { items_.push_back(item); }

void TX3DFileItemList::clear() {
    std::vector<TX3DFileItem*> old;
    old.swap(items_);
    if (ownsObjects_)
        for (TX3DFileItem* item : old) delete item;
}

void TX3DFileItemList::sortPositionInParent() {
    const auto before = [](const TX3DFileItem* a, const TX3DFileItem* b) {
        return a->positionInParent < b->positionInParent;
    };
    // Items read from a file mostly come in their order already.
    if (std::is_sorted(items_.begin(), items_.end(), before)) return;
    // Ties keep the order of adding, which the list itself holds.
    std::stable_sort(items_.begin(), items_.end(), [](const TX3DFileItem* a, const TX3DFileItem* b) {
        return a->positionInParent < b->positionInParent;
    });
}

void TX3DFileItemList::saveToStream(TX3DWriter& writer) {
    sortPositionInParent();
    for (TX3DFileItem* item : items_) item->saveToStream(writer);
}

// ---- names and IS clauses ------------------------------------------------------------------------

namespace {

struct X3DNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

}  // namespace

const std::string* internX3DName(std::string_view name) {
    // Every node made names its fields again: the names this thread found last answer without
    // the lock. Names are never removed, so a remembered one stays valid.
    thread_local const std::string* recent[128] = {};
    // The slot from the length and three of the characters: field names differ in those.
    const size_t n = name.size();
    const size_t mix =
        n == 0 ? 0 : n * 0x9E37 + uint8_t(name[0]) * 0x85EB + uint8_t(name[n / 2]) * 0xC2B3 + uint8_t(name[n - 1]);
    const std::string*& slot = recent[(mix ^ (mix >> 7)) % 128];
    if (slot && *slot == name) return slot;
    // The set holds the vocabulary of every file read, which stays small.
    static std::mutex lock;
    static auto* names = new std::unordered_set<std::string, X3DNameHash, std::equal_to<>>();
    std::lock_guard<std::mutex> guard(lock);
    auto it = names->find(name);
    if (it == names->end()) it = names->emplace(name).first;
    slot = &*it;
    return slot;
}

struct TX3DFieldOrEvent::TRare {
    std::unique_ptr<TqorStringList> isClauseNames;
    TX3DFileItem* parentInterfaceDeclaration = nullptr;
    // Indexed by major version; empty where a version has none.
    std::vector<std::string> alternativeNames;
    // Of an exposed field, made when first asked for: the output, then the input event.
    std::unique_ptr<TX3DEvent> exposedEvents[2];
    // Of an event: the handlers after the first, the removals waiting for a send to end, and the
    // value field kept for sends.
    std::unique_ptr<TX3DEventReceiveList> handlers;
    std::unique_ptr<TX3DEventReceiveList> deferredRemovals;
    std::unique_ptr<TX3DField> tempValue;
    // Of a node field: a default node, or default nodes.
    TX3DNode* defaultNode = nullptr;
    std::unique_ptr<TX3DNodeList> defaultNodes;
};

TX3DFieldOrEvent::TX3DFieldOrEvent(TX3DNode* parentNode, std::string_view name)
    : parentNode_(parentNode), name_(internX3DName(name)) {}

TX3DFieldOrEvent::~TX3DFieldOrEvent() = default;

TX3DFieldOrEvent::TRare& TX3DFieldOrEvent::rare() {
    if (!rare_) rare_ = std::make_unique<TRare>();
    return *rare_;
}

TX3DNode* TX3DField::rareDefaultNode() const { return rare_ ? rare_->defaultNode : nullptr; }

void TX3DField::setRareDefaultNode(TX3DNode* node) {
    if (node || rare_) rare().defaultNode = node;
}

TX3DNodeList* TX3DField::rareDefaultNodes() const { return rare_ ? rare_->defaultNodes.get() : nullptr; }

TX3DNodeList& TX3DField::madeRareDefaultNodes() {
    std::unique_ptr<TX3DNodeList>& list = rare().defaultNodes;
    if (!list) list = std::make_unique<TX3DNodeList>();
    return *list;
}

TX3DFileItem* TX3DFieldOrEvent::rareParentInterfaceDeclaration() const { return rare_->parentInterfaceDeclaration; }

void TX3DFieldOrEvent::setParentInterfaceDeclaration(TX3DFileItem* declaration) {
    if (declaration || rare_) rare().parentInterfaceDeclaration = declaration;
}

const std::vector<std::string>& TX3DFieldOrEvent::alternativeNames() const {
    static const std::vector<std::string> none;
    return rare_ ? rare_->alternativeNames : none;
}

bool TX3DFieldOrEvent::isAlternativeName(std::string_view name) const {
    const std::vector<std::string>& alternatives = rare_->alternativeNames;
    return std::find(alternatives.begin(), alternatives.end(), name) != alternatives.end();
}

const std::string& TX3DFieldOrEvent::rareNameForVersion(int32_t majorVersion) const {
    const std::vector<std::string>& alternatives = rare_->alternativeNames;
    if (majorVersion >= 0 && size_t(majorVersion) < alternatives.size() && !alternatives[size_t(majorVersion)].empty())
        return alternatives[size_t(majorVersion)];
    return *name_;
}

void TX3DFieldOrEvent::addAlternativeName(const std::string& name, int32_t majorVersion) {
    if (majorVersion < 0) return;
    std::vector<std::string>& alternatives = rare().alternativeNames;
    if (alternatives.size() <= size_t(majorVersion)) alternatives.resize(size_t(majorVersion) + 1);
    alternatives[size_t(majorVersion)] = name;
}

void TX3DFieldOrEvent::clearAlternativeName(int32_t majorVersion) {
    if (rare_ && majorVersion >= 0 && size_t(majorVersion) < rare_->alternativeNames.size())
        rare_->alternativeNames[size_t(majorVersion)].clear();
}

std::string TX3DFieldOrEvent::nameForErrors() const {
    std::string s = parentNode_ ? parentNode_->niceName() + "." : std::string();
    return s + (name_->empty() ? "<nameless field>" : *name_);
}

int32_t TX3DFieldOrEvent::rareIsClauseCount() const {
    return rare_->isClauseNames ? rare_->isClauseNames->count() : 0;
}

const std::string& TX3DFieldOrEvent::isClauseName(int32_t index) const {
    if (!rare_ || !rare_->isClauseNames) throw EX3DError(format("IS-clause index %d invalid", {index}));
    return rare_->isClauseNames->strings(index);
}

void TX3DFieldOrEvent::addIsClauseName(const std::string& name) {
    std::unique_ptr<TqorStringList>& names = rare().isClauseNames;
    if (!names) names = std::make_unique<TqorStringList>();
    names->add(name);
}

void TX3DFieldOrEvent::setIsClauseNames(const TqorStringList* names) {
    if (!names || names->count() == 0) {
        if (rare_) rare_->isClauseNames.reset();
        return;
    }
    std::unique_ptr<TqorStringList>& own = rare().isClauseNames;
    if (!own) own = std::make_unique<TqorStringList>();
    own->assign(*names);
}

void TX3DFieldOrEvent::parseIsClause(TX3DLexer& lexer) {
    if (!lexer.tokenIsKeyword(vkIS)) return;
    lexer.nextToken();
    addIsClauseName(lexer.tokenName());
    lexer.nextToken();
}

void TX3DFieldOrEvent::saveToStreamIsClauses(TX3DWriter& writer) {
    const std::string& written = nameForVersion(writer);
    for (int32_t i = 0; i < isClauseCount(); ++i) {
        if (!written.empty()) {
            writer.writeIndent(written);
            writer.write(' ');
        }
        writer.write("IS ");
        writer.writeln(isClauseName(i));
    }
}

void TX3DFieldOrEvent::assignFieldOrEvent(const TX3DFieldOrEvent& source) {
    name_ = source.name_;
    setIsClauseNames(source.rare_ ? source.rare_->isClauseNames.get() : nullptr);
    positionInParent = source.positionInParent;
    if (!source.alternativeNames().empty())
        rare().alternativeNames = source.alternativeNames();
    else if (rare_)
        rare_->alternativeNames.clear();
}

// ---- fields --------------------------------------------------------------------------------------

namespace {

// The change sets of fields: a few dozen, which node classes give their fields over and over.
constinit TX3DSharedWords fieldChangeSets;

}  // namespace

TX3DField::TX3DField(TX3DNode* parentNode, bool exposed, std::string name)
    : TX3DFieldOrEvent(parentNode, std::move(name)) {
    flags_ = exposedEventsLinkedFlag;
    setFlag(exposedFlag, exposed);
}

TX3DChanges TX3DField::changeAlways() const {
    return TX3DChanges::fromBits(fieldChangeSets.word((flags_ & changeSetMask) >> changeSetFirst));
}

void TX3DField::setChangeAlways(const TX3DChanges& changes) {
    static_assert(changeSetWidth == TX3DSharedWords::indexBits);
    const uint32_t index = fieldChangeSets.indexOf(changes.bits() & ((uint64_t{1} << 40) - 1));
    flags_ = (flags_ & ~changeSetMask) | (index << changeSetFirst);
}

TX3DField::~TX3DField() { dropExposedEvents(); }

void TX3DField::dropExposedEvents() {
    if (!rare_) return;
    rare_->exposedEvents[0].reset();
    rare_->exposedEvents[1].reset();
}

void TX3DField::createExposedEvents() const {
    auto* self = const_cast<TX3DField*>(this);
    std::unique_ptr<TX3DEvent> e[2];
    e[0].reset(createEvent(parentNode_, *name_ + "_changed", false));
    e[1].reset(createEvent(parentNode_, "set_" + *name_, true));
    e[0]->parentExposedField = e[1]->parentExposedField = self;
    const std::vector<std::string>& alternatives = alternativeNames();
    for (size_t v = 0; v < alternatives.size(); ++v) {
        if (alternatives[v].empty()) continue;
        e[0]->addAlternativeName(alternatives[v] + "_changed", int32_t(v));
        e[1]->addAlternativeName("set_" + alternatives[v], int32_t(v));
    }
    if (exposedEventsLinked()) e[1]->addNotification(eventReceive<&TX3DField::exposedEventReceive>(self));
    TRare& r = self->rare();
    r.exposedEvents[0] = std::move(e[0]);
    r.exposedEvents[1] = std::move(e[1]);
}

TX3DEvent* TX3DField::existingExposedEvent(bool inEvent) const {
    return rare_ ? rare_->exposedEvents[inEvent ? 1 : 0].get() : nullptr;
}

TX3DEvent* TX3DField::exposedEvent(bool inEvent) const {
    if (!exposed()) return nullptr;
    if (!existingExposedEvent(false)) createExposedEvents();
    return rare_->exposedEvents[inEvent ? 1 : 0].get();
}

void TX3DField::setExposed(bool value) {
    if (value == exposed()) return;
    if (!value && existingExposedEvent(true)) {
        if (exposedEventsLinked())
            rare_->exposedEvents[1]->removeNotification(eventReceive<&TX3DField::exposedEventReceive>(this));
        dropExposedEvents();
    }
    setFlag(exposedFlag, value);
}

void TX3DField::setExposedEventsLinked(bool value) {
    if (value == exposedEventsLinked()) return;
    setFlag(exposedEventsLinkedFlag, value);
    TX3DEvent* in = existingExposedEvent(true);
    if (!in) return;  // events made later follow the flag
    const TX3DEventReceive handler = eventReceive<&TX3DField::exposedEventReceive>(this);
    if (value)
        in->addNotification(handler);
    else
        in->removeNotification(handler);
}

void TX3DField::addAlternativeName(const std::string& name, int32_t majorVersion) {
    TX3DFieldOrEvent::addAlternativeName(name, majorVersion);
    if (existingExposedEvent(false)) {
        rare_->exposedEvents[0]->addAlternativeName(name + "_changed", majorVersion);
        rare_->exposedEvents[1]->addAlternativeName("set_" + name, majorVersion);
    }
}

void TX3DField::addNotification(const TX3DEventReceive& handler) {
    TX3DEvent* out = eventOut();
    check(out != nullptr, "addNotification: " + nameForErrors() + " not exposed");
    out->addNotification(handler);
}

void TX3DField::exposedEventReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    const bool same = fastEqualsValue(value);
    assignValue(value);
    eventOut()->send(value, time);
    if (!same) changed();
}

void TX3DField::send(TX3DField* value) {
    TAbstractX3DScene* scene = sceneOfNode(parentNode_);
    if (exposed() && scene) {
        eventIn()->send(value, scene->nextEventTime());
        return;
    }
    const bool same = fastEqualsValue(value);
    assignValue(value);
    if (!same) changed();
}

void TX3DField::changed() {
    if (TAbstractX3DScene* scene = sceneOfNode(parentNode_)) scene->changedField(this);
}

TSaveToXmlKind TX3DField::saveToXmlKind() const {
    if (valueFromIsClause() || equalsDefaultValue()) return sxNone;
    return saveToXmlValueKind();
}

void TX3DField::saveToStreamWithOptions(TX3DWriter& writer, bool forceSave, bool valueOnly) {
    const std::string& written = nameForVersion(writer);
    if (valueFromIsClause() || (!forceSave && equalsDefaultValue())) return;
    switch (writer.encoding) {
        case xeClassic:
            if (!written.empty()) {
                writer.writeIndent(written);
                writer.write(' ');
            }
            saveToStreamValue(writer);
            writer.writeln();
            return;
        case xeXML: {
            if (written.empty() && !valueOnly) return;
            TSaveToXmlKind kind = saveToXmlKind();
            // A forced value equal to its default is written in the form of its class.
            if (forceSave && kind == sxNone && !valueFromIsClause()) kind = saveToXmlValueKind();
            saveXmlValue(writer, written, kind, valueOnly);
            return;
        }
    }
    throw EInternalError("Encoding unknown");
}

void TX3DField::saveXmlValueAndClose(TX3DWriter& writer, const char* closeTag) {
    const TSaveToXmlKind kind = saveToXmlValueKind();
    if (kind == sxAttribute || kind == sxAttributeCustomQuotes) {
        writer.write(" value=");
        saveToStreamWithOptions(writer, true, true);
        writer.writeln(" />");
    } else {
        writer.writeln(">");
        writer.incIndent();
        saveToStreamWithOptions(writer, true, false);
        writer.decIndent();
        writer.writelnIndent(closeTag);
    }
}

void TX3DField::saveXmlValue(TX3DWriter& writer, const std::string& written, TSaveToXmlKind kind, bool valueOnly) {
    const bool attribute = kind == sxAttribute || kind == sxAttributeCustomQuotes;
    if (attribute && !valueOnly)
        writer.writeAttributeStart(written, kind == sxAttribute);
    else if (kind == sxAttribute)
        writer.write('"');
    saveToStreamValue(writer);
    if (kind == sxAttribute) writer.write('"');
}

void TX3DField::saveToXmlOfKind(TX3DWriter& writer, TSaveToXmlKind kind) {
    // What saveToStreamWithOptions(writer, false, false) comes to: no value from an IS clause
    // and none equal to the default (both are the kind sxNone), a name to write.
    if (kind == sxNone) return;
    const std::string& written = nameForVersion(writer);
    if (written.empty()) return;
    saveXmlValue(writer, written, kind, false);
}

void TX3DField::parse(TX3DLexer& lexer, TX3DReader& reader, bool isClauseAllowed) {
    if (isClauseAllowed && lexer.tokenIsKeyword(vkIS))
        parseIsClause(lexer);
    else
        parseValue(lexer, reader);
}

void TX3DField::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    // The lexer's first token is read when it is made: its errors are the attribute's too.
    try {
        auto lexer = TX3DLexer::createForBorrowedText(text, reader.version);
        parseXMLAttributeLexer(*lexer, reader);
    } catch (const EX3DClassicReadError& e) {
        writelnWarning("X3d", "Field " + name() + ": ERead: " + e.message());
    }
}

void TX3DField::parseXMLElement(const TDOMElement* element, TX3DReader&) {
    TXMLElementIterator children(element);
    if (children.getNext())
        writelnWarningFormat("X3d", "Field %s: is element %s", {name(), tagName(children.current())});
}

bool TX3DField::equals(const TX3DField* other) const { return other && name() == other->name(); }

void TX3DField::assignValue(const TX3DField*) { setValueFromIsClause(false); }

void TX3DField::assignLerp(double, const TX3DField*, const TX3DField*) {}

void TX3DField::assignValueRaiseInvalidClass(const TX3DField* source) const {
    throw EX3DFieldAssignInvalidClass(
        format("Field: EAssign: %s (%s) from %s (%s)", {name(), x3dType(), source->name(), source->x3dType()}));
}

TX3DField* TX3DField::copyForNode(TX3DNode* node) const {
    std::unique_ptr<TX3DField> copy(newUndefinedLikeThis(node));
    copy->assign(*this);
    copy->copyMadeState(*this);
    constexpr uint32_t made =
        changeSetMask | exposedEventsLinkedFlag | nodeOwnerIsParentFlag | nodeWeakLinkFlag | defaultValueExistsFlag;
    copy->flags_ = (copy->flags_ & ~made) | (flags_ & made);
    return copy.release();
}

void TX3DField::assignCommon(const TX3DField& source) {
    const bool nameChanged = name_ != source.name_;  // shared texts: equal names, equal pointers
    const bool sameExposure = exposed() == source.exposed();
    assignFieldOrEvent(source);
    setValueFromIsClause(source.valueFromIsClause());
    setExposed(source.exposed());
    if (!existingExposedEvent(false)) return;  // events made later take the names as they are then
    std::unique_ptr<TX3DEvent>* events = rare_->exposedEvents;
    if (nameChanged && sameExposure) {
        events[0]->setName(name() + "_changed");
        events[1]->setName("set_" + name());
    }
    const std::vector<std::string>& alternatives = alternativeNames();
    for (size_t v = 0; v < alternatives.size(); ++v) {
        if (alternatives[v].empty()) {
            events[0]->clearAlternativeName(int32_t(v));
            events[1]->clearAlternativeName(int32_t(v));
        } else {
            events[0]->addAlternativeName(alternatives[v] + "_changed", int32_t(v));
            events[1]->addAlternativeName("set_" + alternatives[v], int32_t(v));
        }
    }
}

// ---- multi-value fields --------------------------------------------------------------------------

void TX3DMultField::checkCountEqual(const TX3DMultField* other) const {
    if (count() != other->count())
        throw EX3DMultFieldDifferentCount(format("%s,%d <> %s,%d", {name(), count(), other->name(), other->count()}));
}

TX3DField* TX3DSimpleMultField::createItemBeforeParse() { return itemClass()->createUndefined(parentNode_, false, ""); }

void TX3DSimpleMultField::parseValue(TX3DLexer& lexer, TX3DReader& reader) {
    std::unique_ptr<TX3DField> item(createItemBeforeParse());
    parseList(lexer, [&] {
        item->parseValue(lexer, reader);
        rawItemsAdd(item.get());
    });
}

void TX3DSimpleMultField::parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader& reader) {
    std::unique_ptr<TX3DField> item(createItemBeforeParse());
    parseListToEnd(lexer, [&] {
        item->parseValue(lexer, reader);
        rawItemsAdd(item.get());
    });
}

void TX3DSimpleMultField::saveToStreamValue(TX3DWriter& writer) {
    const int32_t n = count();
    std::string out;
    // Long lists go to the stream in pieces.
    auto flush = [&](bool always) {
        if (always || out.size() >= 65536) {
            writer.write(out);
            out.clear();
        }
    };
    if (writer.encoding == xeXML) {
        for (int32_t i = 0; i < n; ++i) {
            if (i) writer.write(' ');
            writeXmlItem(writer, i);
        }
        return;
    }
    if (n == 0) {
        writer.write("[]");
        return;
    }
    if (n == 1) {
        rawItemToString(out, 0, xeClassic);
        flush(true);
        return;
    }
    writer.writeln("[");
    writer.incIndent();
    bool lineStart = true;
    for (int32_t i = 0; i < n; ++i) {
        if (lineStart && n <= 10) {
            flush(true);
            writer.writeIndent("");
        }
        rawItemToString(out, i, xeClassic);
        out += ',';
        lineStart = i == n - 1 || saveItemEndsLine(i);
        out += lineStart ? "\r\n" : " ";
        flush(false);
    }
    flush(true);
    writer.decIndent();
    writer.writeIndent("]");
}

bool TX3DSimpleMultField::equals(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TX3DSimpleMultField*>(other);
    return TX3DField::equals(other) && o && o->count() == count() && o->itemClass() == itemClass();
}

void TX3DSimpleMultField::warnInvalidIndex(int32_t index, int32_t count) {
    const uint32_t n = invalidIndexWarnings();
    if (n >= 10) return;
    setInvalidIndexWarnings(n + 1);
    if (n + 1 < 10)
        writelnWarningFormat("X3d", "Field %s (%s): index %d invalid (>= %d)",
                             {nameForErrors(), x3dType(), index, count});
    else
        writelnWarningFormat("X3d", "Field %s (%s): %d index-warnings", {nameForErrors(), x3dType(), 10});
}

// ---- events --------------------------------------------------------------------------------------

void TX3DEventReceiveList::executeAll(TX3DEvent* event, TX3DField* value, const TX3DTime& time) {
    const int32_t n = count();
    for (int32_t i = 0; i < n && i < count(); ++i) item(i)(event, value, time);
}

TX3DEvent::TX3DEvent(TX3DNode* parentNode, std::string name, TX3DFieldClass fieldClass, bool inEvent)
    : TX3DFieldOrEvent(parentNode, std::move(name)), fieldClass_(fieldClass), inEvent_(inEvent) {}

TX3DEvent::~TX3DEvent() = default;

int32_t TX3DEvent::moreHandlers() const { return rare_ && rare_->handlers ? rare_->handlers->count() : 0; }

void TX3DEvent::assign(const TX3DFileItem& source) {
    const auto* e = dynamic_cast<const TX3DEvent*>(&source);
    if (!e) return;
    assignFieldOrEvent(*e);
    fieldClass_ = e->fieldClass_;
    inEvent_ = e->inEvent_;
}

void TX3DEvent::addNotification(const TX3DEventReceive& handler) {
    if (!inlineHandler_) {
        inlineHandler_ = handler;
        return;
    }
    std::unique_ptr<TX3DEventReceiveList>& handlers = rare().handlers;
    if (!handlers) handlers = std::make_unique<TX3DEventReceiveList>();
    handlers->add(handler);
}

void TX3DEvent::removeNotification(const TX3DEventReceive& handler) {
    if (sendDepth_ > 0) {
        std::unique_ptr<TX3DEventReceiveList>& deferred = rare().deferredRemovals;
        if (!deferred) deferred = std::make_unique<TX3DEventReceiveList>();
        deferred->add(handler);
        return;
    }
    removeNow(handler);
}

void TX3DEvent::removeNow(const TX3DEventReceive& handler) {
    if (inlineHandler_ == handler) {
        inlineHandler_ = {};
        return;
    }
    if (moreHandlers() > 0) {
        const int32_t i = rare_->handlers->indexOf(handler);
        if (i >= 0) rare_->handlers->deleteItem(i);
    }
}

void TX3DEvent::send(TX3DField* value, const TX3DTime& time) {
    // The depth and the deferred removals are settled however the handlers end.
    struct Depth {
        TX3DEvent& event;
        explicit Depth(TX3DEvent& e) : event(e) { ++event.sendDepth_; }
        ~Depth() {
            if (--event.sendDepth_ > 0 || !event.rare_) return;
            TX3DEventReceiveList* deferred = event.rare_->deferredRemovals.get();
            if (!deferred || deferred->count() == 0) return;
            for (int32_t i = 0; i < deferred->count(); ++i) event.removeNow(deferred->item(i));
            deferred->clear();
        }
    } depth(*this);
    if (inlineHandler_) {
        const TX3DEventReceive handler = inlineHandler_;
        handler(this, value, time);
    }
    if (moreHandlers() > 0) rare_->handlers->executeAll(this, value, time);
}

void TX3DEvent::sendFromScene(TX3DField* value) {
    if (TAbstractX3DScene* scene = sceneOfNode(parentNode_)) send(value, scene->nextEventTime());
}

TX3DField* TX3DEvent::createTemp() {
    if (!fieldClass_->createUndefined) throw EInternalError("TX3DEvent.CreateTemp: abstract field class");
    std::unique_ptr<TX3DField>& temp = rare().tempValue;
    if (!temp) temp.reset(fieldClass_->createUndefined(parentNode_, false, name()));
    if (!tempValueInUse_) {
        tempValueInUse_ = true;
        return temp.get();
    }
    return fieldClass_->createUndefined(parentNode_, false, name());
}

void TX3DEvent::freeTemp(TX3DField* field) {
    if (rare_ && field == rare_->tempValue.get())
        tempValueInUse_ = false;
    else
        delete field;
}

// ---- field and event lists -----------------------------------------------------------------------

int32_t TX3DFieldList::indexOfName(std::string_view name) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items(i)->isName(name)) return i;
    return -1;
}

std::string_view exposedEventFieldName(std::string_view eventName, bool& in) {
    in = eventName.starts_with("set_");
    if (in) return eventName.substr(4);
    if (eventName.ends_with("_changed")) return eventName.substr(0, eventName.size() - 8);
    return {};
}

int32_t TX3DFieldList::indexOfExposedEvent(std::string_view name, TX3DEvent*& event) const {
    bool in = false;
    const std::string_view fieldName = exposedEventFieldName(name, in);
    const int32_t i = fieldName.empty() ? -1 : indexOfName(fieldName);
    if (i < 0 || !items(i)->exposed()) return -1;
    event = items(i)->exposedEvent(in);
    return i;
}

int32_t TX3DEventList::indexOfName(std::string_view name) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items(i)->isName(name)) return i;
    return -1;
}

}  // namespace vorx

namespace vorx {

template <>
TX3DFieldClass fieldClassOf<TX3DField>() {
    static const TX3DFieldClassInfo info{"TX3DField",
                                         "XFAny",
                                         nullptr,
                                         [](TX3DNode* node, const std::string& name, bool inEvent) {
                                             return new TX3DEvent(node, name, fieldClassOf<TX3DField>(), inEvent);
                                         },
                                         &fieldClassOf<TX3DField>,
                                         [](const TX3DField*) { return true; }};
    return &info;
}

}  // namespace vorx
