// What every X3D field and event shares: the items written to files and their order, the writer
// and the reader state of one file, names that differ between file versions, IS clauses, exposed
// fields with their two events, the sending of events to receive handlers, the notification of the
// scene when a field changes, and the generic reading and writing of single and multi-value fields.
//
// The value classes (X3DFieldsSingle.h, X3DFieldsMulti.h, x3dNodeFields.h) fill in what depends on
// the value. A field is made by its class's constructors; the class object (TX3DFieldClass) makes
// fields whose class is known only at run time, and the events of an exposed field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/base/qorXMLUtils.h"
#include "vorx/x3d/qorX3DLexer.h"
#include "vorx/x3d/x3dItemMemory.h"

namespace vorx {

class TX3DNode;
class TX3DNodeList;
class TX3DField;
class TSFNode;
class TMFNode;
class TX3DEvent;
class TX3DWriter;
class TX3DWriterNames;
class TX3DReader;

// The time stamp of an event: later when its seconds are greater, or equal with more ticks.
struct TX3DTime {
    double seconds = 0;
    int64_t plusTicks = 0;

    bool laterThan(const TX3DTime& other) const {
        return seconds > other.seconds || (seconds == other.seconds && plusTicks > other.plusTicks);
    }
};

// The change kinds (0 .. 39) a change of a field causes in the scene; their meaning is the scene's.
class TX3DChanges {
public:
    constexpr TX3DChanges() = default;
    constexpr TX3DChanges(std::initializer_list<int> kinds) {
        for (int k : kinds) include(k);
    }
    constexpr void include(int kind) { bits_ |= uint64_t{1} << kind; }
    constexpr bool contains(int kind) const { return (bits_ >> kind) & 1; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr uint64_t bits() const { return bits_; }
    static constexpr TX3DChanges fromBits(uint64_t bits) {
        TX3DChanges c;
        c.bits_ = bits;
        return c;
    }
    friend constexpr bool operator==(const TX3DChanges&, const TX3DChanges&) = default;
    friend constexpr TX3DChanges operator+(TX3DChanges a, const TX3DChanges& b) {
        a.bits_ |= b.bits_;
        return a;
    }

private:
    uint64_t bits_ = 0;
};

// "[" + the kinds 0 .. 35 in the set, in increasing order, joined by "," + "]".
std::string x3dChangesToStr(const TX3DChanges& changes);

// What the field and node system needs of the scene that holds its nodes.
class TAbstractX3DScene : public TObject {
public:
    // Advances the scene's tick counter: every event sent gets a distinct, later stamp.
    virtual TX3DTime nextEventTime() = 0;
    // A field of one of the scene's nodes changed; the scene asks its executeChanges.
    virtual void changedField(TX3DField* field) = 0;
    // A bindable node asks to be bound (true: it goes on top of its stack) or unbound.
    virtual void setBind(TX3DNode* node, bool value) {
        (void)node;
        (void)value;
    }
    // Nodes are about to leave the graph or be freed: drop everything that refers to nodes.
    virtual void beforeNodesFree() {}
    // The graph changed in a way that asks for rebuilding everything derived from it.
    virtual void changedAll() {}
    // Something visible changed; the flags say whether the projection and the look are touched.
    virtual void visibleChangeHere(bool projectionChanged, bool lookChanged) {
        (void)projectionChanged;
        (void)lookChanged;
    }
};

// ---- writer and reader ---------------------------------------------------------------------------

// Composes the output of one file: lines end in CR LF, indentation is one TAB per level.
class TX3DWriter : private TNonCopyable {
public:
    // The stream is not owned.
    TX3DWriter(TStream* stream, const TX3DVersion& version, TX3DEncoding encoding)
        : encoding(encoding), stream(stream), version(version) {}
    // A buffered writer hands what it still holds to the stream (failures are dropped here:
    // whole files call flush themselves).
    virtual ~TX3DWriter();

    // Text goes into the buffer while it has room; unbuffered, the buffer has none and every text
    // goes to the stream at once.
    [[gnu::always_inline]] void write(std::string_view text) {
        if (text.size() <= size_t(end_ - at_)) {
            copyText(at_, text.data(), text.size());
            at_ += text.size();
        } else {
            writeLong(text);
        }
    }
    void write(char c) {
        if (at_ == end_) {
            writeLong({&c, 1});
            return;
        }
        *at_++ = c;
    }
    // Room for n bytes (at most roomMax): text composed there ends with wrote(its end).
    static constexpr size_t roomMax = 4096;
    char* room(size_t n) { return size_t(end_ - at_) >= n ? at_ : makeRoom(n); }
    void wrote(char* end) {
        at_ = end;
        if (!buffered_) flush();
    }
    // text as stringToX3DXml (multi: stringToX3DXmlMulti) gives it.
    void writeXmlLiteral(std::string_view text, bool multi = false) {
        const size_t most = x3dXmlLiteralMax(text.size());
        if (most <= roomMax)
            wrote(x3dXmlLiteralTo(room(most), text, multi));
        else
            write(multi ? stringToX3DXmlMulti(text) : stringToX3DXml(text));
    }
    // Text composed by append(std::string&).
    template <class Append>
    void writeAppended(Append&& append) {
        scratch_.clear();
        append(scratch_);
        write(scratch_);
    }
    // From now on the text goes to the stream in blocks, the last one at flush.
    void startBuffering();
    void flush();
    // The writer of whole files, which keeps the names written; nullptr for a plain writer.
    virtual TX3DWriterNames* writerNames() { return nullptr; }
    void writeln(std::string_view text = {}) {
        write(text);
        write(std::string_view("\r\n", 2));
    }
    // The indentation (unless discardNextIndent, which is then cleared), then the text.
    void writeIndent(std::string_view text) { writeIndented({}, text, {}); }
    void writelnIndent(std::string_view text) { writeIndented({}, text, std::string_view("\r\n", 2)); }
    // An attribute on a line of its own: line end, indentation, name, "=" and (quoted) the opening
    // quote; its value follows.
    void writeAttributeStart(std::string_view name, bool quoted) {
        char* p = indentedStart(std::string_view("\r\n", 2), name, 2);
        if (!p) {
            writeIndentedLong(std::string_view("\r\n", 2), indentTabs(), name,
                              quoted ? std::string_view("=\"", 2) : std::string_view("=", 1));
            return;
        }
        std::memcpy(p, "=\"", 2);
        at_ = p + (quoted ? 2 : 1);
    }
    // Indentation deepens up to maxIndentLevels: a graph nested deeper still writes in linear size.
    void incIndent() { ++indentLevel; }
    void decIndent() {
        if (indentLevel > 0) --indentLevel;
    }
    static constexpr int32_t maxIndentLevels = 64;
    // The next item continues the current line.
    void setDiscardNextIndent() { discardNextIndent = true; }

    int32_t indentLevel = 0;
    bool discardNextIndent = false;
    TX3DEncoding encoding;
    TStream* stream;
    TX3DVersion version;

private:
    // Most texts written are a few bytes: those are moved in words, not by a call. Inlined into
    // each writer, where the size of a fixed piece is known and picks its branch.
    [[gnu::always_inline]] static void copyText(char* to, const char* from, size_t n) {
        if (n > 16) {
            std::memcpy(to, from, n);
        } else if (n >= 8) {
            uint64_t a, b;
            std::memcpy(&a, from, 8);
            std::memcpy(&b, from + n - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + n - 8, &b, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, from, 4);
            std::memcpy(&b, from + n - 4, 4);
            std::memcpy(to, &a, 4);
            std::memcpy(to + n - 4, &b, 4);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }
    // The indentation (unless discarded, which clears the discard), as many TABs.
    size_t indentTabs() {
        const size_t tabs = discardNextIndent ? 0 : size_t(std::min(indentLevel, maxIndentLevels));
        discardNextIndent = false;
        return tabs;
    }
    // before, the indentation and text, where the room holds them and tail more bytes, besides a
    // block of TABs the size of the deepest indentation: the end of what is written; nullptr, with
    // nothing written, when there is less room. The pieces go through one pointer, so that the
    // writer's own fields are not read again after each of them (text may lie anywhere).
    [[gnu::always_inline]] char* indentedStart(std::string_view before, std::string_view text, size_t tail) {
        if (before.size() + text.size() + tail + maxIndentLevels > size_t(end_ - at_)) return nullptr;
        const size_t tabs = indentTabs();
        char* p = at_;
        copyText(p, before.data(), before.size());
        p += before.size();
        // Whole blocks of TABs, the text overwriting what lies past the indentation.
        if (tabs <= 16)
            std::memcpy(p, tabRun, 16);
        else
            std::memcpy(p, tabRun, maxIndentLevels);
        p += tabs;
        copyText(p, text.data(), text.size());
        return p + text.size();
    }
    // before, the indentation (unless discarded), text and after, tested for room at once.
    [[gnu::always_inline]] void writeIndented(std::string_view before, std::string_view text, std::string_view after) {
        char* p = indentedStart(before, text, after.size());
        if (!p) {
            writeIndentedLong(before, indentTabs(), text, after);
            return;
        }
        copyText(p, after.data(), after.size());
        at_ = p + after.size();
    }
    void writeIndentedLong(std::string_view before, size_t tabs, std::string_view text, std::string_view after);
    void writeLong(std::string_view text);
    char* makeRoom(size_t n);

    static constexpr char tabRun[maxIndentLevels + 1] =
        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

    static constexpr size_t bufferBlock = 1 << 16;
    std::unique_ptr<char[]> buffer_;
    char none_[1];
    size_t capacity_ = 0;
    // The text not yet written lies from base_ to at_; end_ is where the room ends (at_ while
    // unbuffered).
    char* base_ = none_;
    char* at_ = none_;
    char* end_ = none_;
    bool buffered_ = false;
    std::string scratch_;
};

// What every parser of one file needs: its version, the base URL for relative URLs and the unit
// factors of its UNIT statements.
class TX3DReader {
public:
    TX3DReader(std::string baseUrl, const TX3DVersion& version) : version(version), baseUrl(std::move(baseUrl)) {}
    // For a nested scope (a prototype body): version, base URL and both factors.
    TX3DReader(const TX3DReader& source) = default;
    TX3DReader& operator=(const TX3DReader&) = delete;
    virtual ~TX3DReader() = default;

    // One UNIT statement: "angle" and "length" set their factors, "force" and "mass" are ignored,
    // others warn; before version 3.3 the statement also warns.
    void unitConversion(std::string_view category, long double factor);

    TX3DVersion version;
    std::string baseUrl;
    long double angleConversionFactor = 1;
    long double lengthConversionFactor = 1;
};

// ---- file items ----------------------------------------------------------------------------------

enum TSaveToXmlKind : uint8_t { sxNone, sxAttribute, sxAttributeCustomQuotes, sxChildElement };

// Everything written to a file: fields, events, nodes, routes, prototypes, imports, exports.
class TX3DFileItem : public TNonRefCountedInterfacedPersistent {
public:
    // Items come from the item memory (x3dItemMemory.h); the sized delete finds their slab.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // The order within the parent as read from a file; -1 while none was read.
    int32_t positionInParent = -1;

    // The item's class name, for messages.
    virtual std::string_view className() const { return "TX3DFileItem"; }
    // Copies everything from source; the base refuses ("Cannot assign a <source> to a <this>").
    virtual void assign(const TX3DFileItem& source);
    virtual void saveToStream(TX3DWriter& writer) = 0;
    virtual TSaveToXmlKind saveToXmlKind() const { return sxChildElement; }
};

// Items in the order of adding, owning them or not.
class TX3DFileItemList : private TNonCopyable {
public:
    explicit TX3DFileItemList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
    ~TX3DFileItemList() { clear(); }

    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    // EListError outside the list.
    TX3DFileItem* items(int32_t index) const;
    void add(TX3DFileItem* item);
    void clear();
    // Ascending positionInParent, ties in the order of adding.
    void sortPositionInParent();
    // Sorts, then writes every item.
    void saveToStream(TX3DWriter& writer);

private:
    std::vector<TX3DFileItem*> items_;
    bool ownsObjects_;
};

// ---- field classes -------------------------------------------------------------------------------

// The class of a field as an object: its names and its virtual constructors.
struct TX3DFieldClassInfo {
    std::string_view className;
    std::string_view x3dType;
    // A field without a default value (nullptr for an abstract class).
    TX3DField* (*createUndefined)(TX3DNode* parentNode, bool exposed, const std::string& name);
    // The event class of this field type.
    TX3DEvent* (*createEvent)(TX3DNode* parentNode, const std::string& name, bool inEvent);
    // The field class whose values the events of this field carry.
    const TX3DFieldClassInfo* (*eventFieldClass)();
    bool (*isInstance)(const TX3DField* field);

    // The field is of this class or a descendant.
    bool classOf(const TX3DField* field) const { return isInstance(field); }
};
using TX3DFieldClass = const TX3DFieldClassInfo*;

template <class F>
TX3DFieldClass fieldClassOf();

// Declares the class object of F (defined in the unit of F with X3D_DEFINE_FIELD_CLASS).
#define X3D_DECLARE_FIELD_CLASS(F) \
    class F; \
    template <> \
    TX3DFieldClass fieldClassOf<F>();

// Defines the class object of F in its unit: its names, its undefined construction, the event class
// of its exposed fields and the field class those events carry.
#define X3D_DEFINE_FIELD_CLASS(F, TypeName, EventClass, EventFieldClass) \
    template <> \
    TX3DFieldClass fieldClassOf<F>() { \
        static const TX3DFieldClassInfo info{#F, \
                                             TypeName, \
                                             [](TX3DNode* node, bool exposed, const std::string& name) -> TX3DField* { \
                                                 return new F(node, exposed, name); \
                                             }, \
                                             [](TX3DNode* node, const std::string& name, bool inEvent) -> TX3DEvent* { \
                                                 return new EventClass(node, name, inEvent); \
                                             }, \
                                             &fieldClassOf<EventFieldClass>, \
                                             [](const TX3DField* f) { return dynamic_cast<const F*>(f) != nullptr; }}; \
        return &info; \
    }

// The class of fields of any type ("XFAny"), carried by TXFAnyEvent; it makes no fields itself.
template <>
TX3DFieldClass fieldClassOf<TX3DField>();

// Inside the class body of every field class.
#define X3D_FIELD_CLASS_BODY(F) \
public: \
    TX3DFieldClass fieldClass() const override { return fieldClassOf<F>(); }

// ---- fields and events ---------------------------------------------------------------------------

class EX3DFieldAssign : public EX3DError {
public:
    using EX3DError::EX3DError;
};
class EX3DFieldAssignInvalidClass : public EX3DFieldAssign {
public:
    using EX3DFieldAssign::EX3DFieldAssign;
};
class EX3DMultFieldDifferentCount : public EX3DError {
public:
    using EX3DError::EX3DError;
};

// The one shared copy of a field or event name: nodes of a class all name their fields alike, so
// each field keeps a pointer to the shared text instead of a string of its own.
const std::string* internX3DName(std::string_view name);

class TX3DFieldOrEvent : public TX3DFileItem, private TNonCopyable {
public:
    TX3DFieldOrEvent(TX3DNode* parentNode, std::string_view name);
    ~TX3DFieldOrEvent() override;

    TX3DNode* parentNode() const { return parentNode_; }
    void setParentNode(TX3DNode* node) { parentNode_ = node; }
    // The interface declaration (of a prototype or script) that owns this item, or nullptr.
    TX3DFileItem* parentInterfaceDeclaration() const { return rare_ ? rareParentInterfaceDeclaration() : nullptr; }
    void setParentInterfaceDeclaration(TX3DFileItem* declaration);
    const std::string& name() const { return *name_; }
    void setName(std::string_view name) { name_ = internX3DName(name); }

    // The name or a non-empty alternative name equals name (an empty name never matches).
    bool isName(std::string_view name) const {
        if (name.empty()) return false;
        return name == *name_ || (rare_ && isAlternativeName(name));
    }
    // The alternative name of that major version when there is one, else name.
    const std::string& nameForVersion(int32_t majorVersion) const {
        return rare_ ? rareNameForVersion(majorVersion) : *name_;
    }
    const std::string& nameForVersion(const TX3DWriter& writer) const { return nameForVersion(writer.version.major); }
    virtual void addAlternativeName(const std::string& name, int32_t majorVersion);
    void clearAlternativeName(int32_t majorVersion);
    const std::vector<std::string>& alternativeNames() const;
    // "<node nice name>.<name>", the name "<nameless field>" for an empty one.
    std::string nameForErrors() const;

    int32_t isClauseCount() const { return rare_ ? rareIsClauseCount() : 0; }
    const std::string& isClauseName(int32_t index) const;
    void addIsClauseName(const std::string& name);
    // A copy; an empty or missing source frees the list.
    void setIsClauseNames(const TqorStringList* names);
    // Reads "IS name" when the current token is the keyword IS.
    void parseIsClause(TX3DLexer& lexer);
    void saveToStreamIsClauses(TX3DWriter& writer);

protected:
    // Name, IS-clause names, positionInParent and alternative names.
    void assignFieldOrEvent(const TX3DFieldOrEvent& source);

    // What few fields and events have (IS clauses, alternative names, a declaring interface, the
    // events of an exposed field) lives apart, made when first set: a scene holds hundreds of
    // thousands of fields, nearly all without any of it.
    struct TRare;
    TRare& rare();
    // What the answers above come to with rare_ made.
    TX3DFileItem* rareParentInterfaceDeclaration() const;
    bool isAlternativeName(std::string_view name) const;
    const std::string& rareNameForVersion(int32_t majorVersion) const;
    int32_t rareIsClauseCount() const;

    // The flags of the field classes (TX3DField). Declared first, the word takes the room that the
    // file item leaves before parentNode_: a word in TX3DField would make each field 8 bytes larger.
    uint32_t flags_ = 0;
    TX3DNode* parentNode_;
    const std::string* name_;
    std::unique_ptr<TRare> rare_;
};

// A receive handler of an event: called with the event, the value sent (a field of the event's
// field class, not to be kept) and the time stamp. Compared by code and object.
struct TX3DEventReceive {
    void (*code)(void* self, TX3DEvent* event, TX3DField* value, const TX3DTime& time) = nullptr;
    void* self = nullptr;

    explicit operator bool() const { return code != nullptr; }
    void operator()(TX3DEvent* event, TX3DField* value, const TX3DTime& time) const { code(self, event, value, time); }
    friend bool operator==(const TX3DEventReceive&, const TX3DEventReceive&) = default;
};

// The handler that calls object->Method(event, value, time).
template <auto Method, class C>
TX3DEventReceive eventReceive(C* object) {
    return {[](void* self, TX3DEvent* event, TX3DField* value, const TX3DTime& time) {
                (static_cast<C*>(self)->*Method)(event, value, time);
            },
            object};
}

class TX3DEventReceiveList : public TGenericStructList<TX3DEventReceive> {
public:
    // Calls the handlers in list order (those present when the call starts).
    void executeAll(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

class TX3DField : public TX3DFieldOrEvent {
public:
    // The undefined construction: no value beyond the zero one, no default.
    TX3DField(TX3DNode* parentNode, bool exposed, std::string name);
    ~TX3DField() override;

    virtual TX3DFieldClass fieldClass() const = 0;
    std::string_view className() const override { return fieldClass()->className; }
    // The field as a node field, or nullptr (every node built asks this of each of its fields).
    virtual TSFNode* asSFNode() { return nullptr; }
    virtual TMFNode* asMFNode() { return nullptr; }

    // ---- virtual operations, in slot order
    void saveToStream(TX3DWriter& writer) final { saveToStreamWithOptions(writer, false, false); }
    TSaveToXmlKind saveToXmlKind() const final;
    void addAlternativeName(const std::string& name, int32_t majorVersion) override;
    // Writes the value only.
    virtual void saveToStreamValue(TX3DWriter& writer) = 0;
    // The XML kind when the value is not the default.
    virtual TSaveToXmlKind saveToXmlValueKind() const { return sxAttribute; }
    // The handler of the input event of an exposed field.
    virtual void exposedEventReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
    virtual void parseValue(TX3DLexer& lexer, TX3DReader& reader) = 0;
    virtual void parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader& reader) { parseValue(lexer, reader); }
    // A read error becomes the warning "Field <name>: ERead: <message>"; what was read stays.
    virtual void parseXMLAttribute(std::string_view text, TX3DReader& reader);
    virtual void parseXMLElement(const TDOMElement* element, TX3DReader& reader);
    virtual bool equalsDefaultValue() const { return false; }
    // The base compares the names.
    virtual bool equals(const TX3DField* other) const;
    virtual bool fastEqualsValue(const TX3DField*) const { return false; }
    virtual void assignValue(const TX3DField* source);
    virtual void assignDefaultValueFromValue() {}
    virtual void assignLerp(double fraction, const TX3DField* value1, const TX3DField* value2);
    virtual bool canAssignLerp() const { return false; }
    virtual void executeChanges(TX3DChanges& changes) const { changes = changeAlways(); }

    // ---- class answers
    std::string_view x3dType() const { return fieldClass()->x3dType; }
    TX3DFieldClass eventFieldClass() const { return fieldClass()->eventFieldClass(); }
    TX3DEvent* createEvent(TX3DNode* parentNode, const std::string& name, bool inEvent) const {
        return fieldClass()->createEvent(parentNode, name, inEvent);
    }

    // ---- exposure
    bool exposed() const { return flags_ & exposedFlag; }
    void setExposed(bool value);
    bool exposedEventsLinked() const { return flags_ & exposedEventsLinkedFlag; }
    void setExposedEventsLinked(bool value);
    // The input (true) or output (false) event; nullptr when not exposed.
    TX3DEvent* exposedEvent(bool inEvent) const;
    TX3DEvent* eventIn() const { return exposedEvent(true); }
    TX3DEvent* eventOut() const { return exposedEvent(false); }
    // The input or output event when it has been made (events are made when first asked for).
    TX3DEvent* existingExposedEvent(bool inEvent) const;
    // Adds a handler to the output event.
    void addNotification(const TX3DEventReceive& handler);

    // Sets a new value the event way: through the input event when exposed and in a scene, else
    // directly (then changed when the value differed).
    void send(TX3DField* value);
    // Tells the scene of the parent node that this field changed.
    void changed();

    void saveToStreamWithOptions(TX3DWriter& writer, bool forceSave, bool valueOnly);
    // Ends an XML element that names this field, its start tag still open: the value as its value
    // attribute and " />", or as its content and then the end tag closeTag (e.g. "</field>").
    void saveXmlValueAndClose(TX3DWriter& writer, const char* closeTag);
    // saveToStream in the XML encoding, for a field whose saveToXmlKind() is kind.
    void saveToXmlOfKind(TX3DWriter& writer, TSaveToXmlKind kind);
    // An IS clause when allowed and present, else the value.
    void parse(TX3DLexer& lexer, TX3DReader& reader, bool isClauseAllowed);
    // Raises EX3DFieldAssignInvalidClass "Field: EAssign: %s (%s) from %s (%s)".
    [[noreturn]] void assignValueRaiseInvalidClass(const TX3DField* source) const;
    // A field of node as this one's constructor made it: the same class, name, exposure, value,
    // default, change set and flags. Only for a field that holds no nodes and has no IS clauses.
    TX3DField* copyForNode(TX3DNode* node) const;

    // The changes a change of this field always causes in the scene (the kinds 0 .. 39).
    TX3DChanges changeAlways() const;
    void setChangeAlways(const TX3DChanges& changes);
    // The value came from a prototype's interface through IS; such a field is not written.
    bool valueFromIsClause() const { return flags_ & valueFromIsClauseFlag; }
    void setValueFromIsClause(bool value) { setFlag(valueFromIsClauseFlag, value); }

protected:
    // Everything but the value: name, IS clauses, position, alternative names, exposure.
    void assignCommon(const TX3DField& source);
    // What a constructor sets and assign leaves as it is (flags such as angle, the accepted
    // nodes), for copyForNode.
    virtual void copyMadeState(const TX3DField&) {}
    // An undefined field of node of this field's own class, for copyForNode. A class that keeps
    // its base's field class (and so its type name and assignments) answers with its own kind.
    virtual TX3DField* newUndefinedLikeThis(TX3DNode* node) const {
        return fieldClass()->createUndefined(node, exposed(), name());
    }
    // The default of a node field, kept with the rare parts: nearly every default is empty.
    TX3DNode* rareDefaultNode() const;
    void setRareDefaultNode(TX3DNode* node);
    // nullptr while there is no default list; the made one stays.
    TX3DNodeList* rareDefaultNodes() const;
    TX3DNodeList& madeRareDefaultNodes();

    // Kept in the flag word for the value classes, where each would cost a word of its own.
    bool defaultValueExists() const { return flags_ & defaultValueExistsFlag; }
    void setDefaultValueExists(bool value) { setFlag(defaultValueExistsFlag, value); }
    // Of node fields: the parent node is the owner they report, and the value is held weakly.
    bool nodeOwnerIsParent() const { return flags_ & nodeOwnerIsParentFlag; }
    void setNodeOwnerIsParent(bool value) { setFlag(nodeOwnerIsParentFlag, value); }
    bool nodeWeakLink() const { return flags_ & nodeWeakLinkFlag; }
    void setNodeWeakLink(bool value) { setFlag(nodeWeakLinkFlag, value); }

    // The bits of the flag word that are the value classes' own: Width of them from First. A
    // class and its bases share them out among themselves.
    static constexpr int valueFlagsWidth = 14;
    template <int First, int Width>
    uint32_t valueFlags() const {
        static_assert(First >= 0 && Width > 0 && First + Width <= valueFlagsWidth);
        return (flags_ >> (valueFlagsFirst + First)) & ((uint32_t{1} << Width) - 1);
    }
    template <int First, int Width>
    void setValueFlags(uint32_t value) {
        static_assert(First >= 0 && Width > 0 && First + Width <= valueFlagsWidth);
        constexpr uint32_t mask = ((uint32_t{1} << Width) - 1) << (valueFlagsFirst + First);
        flags_ = (flags_ & ~mask) | ((value << (valueFlagsFirst + First)) & mask);
    }

private:
    // The XML form of the value of that kind: an attribute (on a line of its own unless
    // valueOnly), in double quotes for sxAttribute, or the child elements.
    void saveXmlValue(TX3DWriter& writer, const std::string& written, TSaveToXmlKind kind, bool valueOnly);
    void createExposedEvents() const;
    // Frees the output event, then the input event.
    void dropExposedEvents();

    // The flag word: six flags, the index of the change set among the shared ones, then the bits
    // of the value classes.
    enum : uint32_t {
        valueFromIsClauseFlag = 1,
        exposedFlag = 2,
        exposedEventsLinkedFlag = 4,
        defaultValueExistsFlag = 8,
        nodeOwnerIsParentFlag = 16,
        nodeWeakLinkFlag = 32,
    };
    static constexpr int changeSetFirst = 6;
    static constexpr int changeSetWidth = 12;
    static constexpr uint32_t changeSetMask = ((uint32_t{1} << changeSetWidth) - 1) << changeSetFirst;
    static constexpr int valueFlagsFirst = changeSetFirst + changeSetWidth;
    static_assert(valueFlagsFirst + valueFlagsWidth == 32);

    void setFlag(uint32_t flag, bool value) { flags_ = value ? flags_ | flag : flags_ & ~flag; }
};

class TX3DSingleField : public TX3DField {
public:
    using TX3DField::TX3DField;
};

class TX3DMultField : public TX3DField {
public:
    using TX3DField::TX3DField;
    virtual int32_t count() const = 0;
    virtual void setCount(int32_t n) = 0;
    // Raises EX3DMultFieldDifferentCount "%s,%d <> %s,%d" when the counts differ.
    void checkCountEqual(const TX3DMultField* other) const;
};

// The multi-value fields that keep their items in one list and read and write them by means of a
// single-value field per item.
class TX3DSimpleMultField : public TX3DMultField {
public:
    using TX3DMultField::TX3DMultField;

    // The class of the single-value field that reads and writes one item.
    virtual TX3DFieldClass itemClass() const = 0;
    virtual void rawItemsClear() = 0;
    // Reads "[ items ]" or a single item; in VRML 1.0 a comma follows every item but the last.
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    // Items until the end of the text, without brackets.
    void parseXMLAttributeLexer(TX3DLexer& lexer, TX3DReader& reader) override;
    void saveToStreamValue(TX3DWriter& writer) override;
    // The names, the counts and the item classes equal (the value classes compare the items).
    bool equals(const TX3DField* other) const override;

    // Up to 9 warnings "Field %s (%s): index %d invalid (>= %d)", then "Field %s (%s): %d
    // index-warnings" once, then silence.
    void warnInvalidIndex(int32_t index, int32_t count);

    // ---- added virtual operations, in order
    virtual TX3DField* createItemBeforeParse();
    virtual void rawItemsAdd(const TX3DField* item) = 0;
    virtual void rawItemToString(std::string& out, int32_t index, TX3DEncoding encoding) const = 0;
    virtual bool saveItemEndsLine(int32_t) const { return true; }

protected:
    // Item index of an XML value, the text rawItemToString gives it; a field whose items need no
    // text of their own writes them straight to the writer.
    virtual void writeXmlItem(TX3DWriter& writer, int32_t index) {
        writer.writeAppended([&](std::string& text) { rawItemToString(text, index, xeXML); });
    }
    // Room in a typed list for the items that words numbers make (nothing for strings); words
    // is -1 when unknown.
    virtual void reserveItemsForWords(int32_t) {}
    // Gives back the room a list reserved beyond its items once it has been read.
    virtual void fitItems() {}
    // The classic list reading with readItem reading and appending one item: "[ items ]" (in
    // VRML 1.0 with a comma after every item but the last) or a single item. The list is cleared
    // first.
    template <class ReadItem>
    void parseList(TX3DLexer& lexer, ReadItem readItem) {
        rawItemsClear();
        if (lexer.token() != vtOpenSqBracket) {
            readItem();
            return;
        }
        lexer.nextToken();
        reserveItemsForWords(lexer.wordsAhead(']'));
        const bool commas = lexer.version().major < 2;
        while (lexer.token() != vtCloseSqBracket) {
            readItem();
            if (lexer.token() == vtCloseSqBracket) break;
            if (commas) {
                lexer.checkTokenIs(vtComma);
                lexer.nextToken();
            }
        }
        lexer.nextToken();
        fitItems();
    }
    // The items of an XML attribute: until the end of the text, without brackets.
    template <class ReadItem>
    void parseListToEnd(TX3DLexer& lexer, ReadItem readItem) {
        rawItemsClear();
        reserveItemsForWords(lexer.wordsAhead('\0'));
        while (lexer.token() != vtEnd) readItem();
        fitItems();
    }

    // The value flags after those of this class, for the classes below it.
    static constexpr int simpleMultFlagsEnd = 4;

private:
    // The warnings about invalid indices so far, counted up to the summary (10), then stopped.
    uint32_t invalidIndexWarnings() const { return valueFlags<0, 4>(); }
    void setInvalidIndexWarnings(uint32_t n) { setValueFlags<0, 4>(n); }
};

class TX3DEvent : public TX3DFieldOrEvent {
public:
    TX3DEvent(TX3DNode* parentNode, std::string name, TX3DFieldClass fieldClass, bool inEvent);
    ~TX3DEvent() override;

    std::string_view className() const override { return "TX3DEvent"; }
    // From another event: name, IS clauses, position, alternative names, field class, direction.
    void assign(const TX3DFileItem& source) override;
    void saveToStream(TX3DWriter&) override {}
    TSaveToXmlKind saveToXmlKind() const override { return sxNone; }

    TX3DFieldClass fieldClass() const { return fieldClass_; }
    bool inEvent() const { return inEvent_; }
    // The exposed field whose event this is; nullptr for a node's own event.
    TX3DField* parentExposedField = nullptr;

    void addNotification(const TX3DEventReceive& handler);
    // During a send the removal waits until the outermost send ends.
    void removeNotification(const TX3DEventReceive& handler);
    // Calls the handlers; sends may nest.
    void send(TX3DField* value, const TX3DTime& time);
    // With the scene's next time; nothing without a parent node in a scene.
    void sendFromScene(TX3DField* value);
    bool sendNeeded() const { return bool(inlineHandler_) || moreHandlers() > 0; }
    // A value field of the field class: a cached one, or a fresh one while that is in use.
    TX3DField* createTemp();
    void freeTemp(TX3DField* field);

private:
    void removeNow(const TX3DEventReceive& handler);
    // The handlers beyond the inline one (kept with the rare parts).
    int32_t moreHandlers() const;

    TX3DFieldClass fieldClass_;
    TX3DEventReceive inlineHandler_;
    int32_t sendDepth_ = 0;
    bool inEvent_;
    bool tempValueInUse_ = false;
};

// An event carrying values of field class F, with the typed senders.
template <class F>
class TX3DEventOf : public TX3DEvent {
public:
    TX3DEventOf(TX3DNode* parentNode, std::string name, bool inEvent)
        : TX3DEvent(parentNode, std::move(name), fieldClassOf<F>(), inEvent) {}

    // Sends a value field of F holding value; the field is released also when a handler fails.
    template <class V>
    void send(const V& value, const TX3DTime& time) {
        TX3DField* temp = createTemp();
        try {
            static_cast<F*>(temp)->setValue(value);
            TX3DEvent::send(temp, time);
        } catch (...) {
            freeTemp(temp);
            throw;
        }
        freeTemp(temp);
    }
    // With the scene's next time; nothing is sent without a scene.
    template <class V>
    void send(const V& value);
    using TX3DEvent::send;
};

// The plain event accepting values of any class ("XFAny").
using TXFAnyEvent = TX3DEvent;

// The fields or the events of a node, in the order of adding; the node owns the items. A bare
// vector in the item memory: every node of a scene has two of these lists.
template <class T>
class TX3DItemList {
public:
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    // EListError outside the list.
    T* items(int32_t index) const {
        if (index < 0 || index >= count()) throw EListError(format("List index (%d) out of bounds", {index}));
        return items_[static_cast<size_t>(index)];
    }
    T* operator[](int32_t index) const { return items(index); }
    int32_t add(T* item) {
        items_.push_back(item);
        return count() - 1;
    }
    void set(int32_t index, T* item) { items_[static_cast<size_t>(index)] = item; }
    // The entry without the range check; nullptr where a node has not made a field yet.
    T* at(int32_t index) const { return items_[static_cast<size_t>(index)]; }
    int32_t indexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item) return static_cast<int32_t>(i);
        return -1;
    }
    void clear() { decltype(items_)().swap(items_); }
    // Room for n entries, so that adding up to n takes no further allocation.
    void reserve(int32_t n) { items_.reserve(static_cast<size_t>(n)); }
    // Gives back the room reserved beyond the entries.
    void shrinkToFit() { items_.shrink_to_fit(); }

private:
    std::vector<T*, TX3DItemAllocator<T*>> items_;
};

// The field that an exposed event's name "set_x" (in set) or "x_changed" names; empty for others.
std::string_view exposedEventFieldName(std::string_view eventName, bool& in);

class TX3DFieldList : public TX3DItemList<TX3DField> {
public:
    int32_t indexOfName(std::string_view name) const;
    // "set_x" gives the input event of field x, "x_changed" its output event; -1 when there is
    // no such field or it is not exposed.
    int32_t indexOfExposedEvent(std::string_view name, TX3DEvent*& event) const;
};

class TX3DEventList : public TX3DItemList<TX3DEvent> {
public:
    int32_t indexOfName(std::string_view name) const;
};

// The node's scene, for the senders without a time.
TAbstractX3DScene* sceneOfNode(const TX3DNode* node);

template <class F>
template <class V>
void TX3DEventOf<F>::send(const V& value) {
    if (TAbstractX3DScene* scene = sceneOfNode(parentNode())) send(value, scene->nextEventTime());
}

}  // namespace vorx
