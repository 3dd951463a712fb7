// The field and event base: file order, names per version, exposure, sending, the scene's
// notification, the writer and the reader state, and the common reading and writing of lists.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vorx/x3d/x3dNodesCore.h"
#include "vorx/x3d/x3dSharedWords.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class FakeScene : public TAbstractX3DScene {
public:
    int64_t ticks = 0;
    std::vector<TX3DField*> changed;
    TX3DTime nextEventTime() override { return {10.0, ++ticks}; }
    void changedField(TX3DField* field) override { changed.push_back(field); }
};

// Receive handlers that record their calls.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    std::function<void(TX3DEvent*, TX3DField*)> action;
    void receive(TX3DEvent* event, TX3DField* value, const TX3DTime&) {
        log->push_back(name + ":" + x3dNumberText(static_cast<TSFFloat*>(value)->value()));
        if (action) action(event, value);
    }
    TX3DEventReceive handler() { return eventReceive<&Recorder::receive>(this); }
};

class X3DFieldsEvents : public X3DNodesTest {};

}  // namespace

TEST_F(X3DFieldsEvents, FileItemsAreWrittenInFileOrderWithTiesInTheOrderOfAdding) {
    TSFFloat a(nullptr, false, "a", 5), b(nullptr, false, "b", 5), c(nullptr, false, "c", 5), d(nullptr, false, "d", 5);
    a.positionInParent = b.positionInParent = c.positionInParent = 3;
    d.positionInParent = -1;
    for (TSFFloat* f : {&a, &b, &c, &d}) f->setValue(1);
    TX3DFileItemList list(false);
    for (TSFFloat* f : {&a, &b, &c, &d}) list.add(f);
    TMemoryStream stream;
    TX3DWriter writer(&stream, x3d32, xeClassic);
    list.saveToStream(writer);
    EXPECT_EQ(streamText(stream), "d 1\r\na 1\r\nb 1\r\nc 1\r\n");
}

TEST_F(X3DFieldsEvents, NamesDependOnTheFileVersion) {
    TSFFloat f(nullptr, true, "x", 0);
    f.addAlternativeName("old", 2);
    EXPECT_EQ(f.alternativeNames(), (std::vector<std::string>{"", "", "old"}));
    EXPECT_EQ(f.nameForVersion(2), "old");
    EXPECT_EQ(f.nameForVersion(3), "x");
    EXPECT_EQ(f.nameForVersion(1), "x");
    EXPECT_TRUE(f.isName("old"));
    EXPECT_FALSE(f.isName(""));
    EXPECT_EQ(f.eventOut()->nameForVersion(2), "old_changed");
    EXPECT_EQ(f.eventIn()->nameForVersion(2), "set_old");
    TX3DFieldList fields;
    fields.add(&f);
    TX3DEvent* event = nullptr;
    EXPECT_EQ(fields.indexOfExposedEvent("set_old", event), 0);
    EXPECT_EQ(event, f.eventIn());
    EXPECT_EQ(fields.indexOfExposedEvent("x_changed", event), 0);
    EXPECT_EQ(event, f.eventOut());
    EXPECT_EQ(fields.indexOfExposedEvent("set_y", event), -1);
    f.clearAlternativeName(2);
    EXPECT_EQ(f.nameForVersion(2), "x");
}

TEST_F(X3DFieldsEvents, AnExposedFieldForwardsValuesAndTellsTheSceneOnlyOfChanges) {
    TTestGroupNode node("", "");
    FakeScene scene;
    node.scene = &scene;
    TSFFloat* size = node.size;
    EXPECT_EQ(size->eventOut()->name(), "size_changed");
    EXPECT_EQ(size->eventIn()->name(), "set_size");
    EXPECT_TRUE(size->eventIn()->inEvent());
    EXPECT_EQ(size->eventIn()->parentExposedField, size);

    std::vector<std::string> log;
    Recorder out{&log, "out", {}};
    size->addNotification(out.handler());
    TSFFloat value(nullptr, false, "v");
    value.setValue(1);  // the current value
    size->send(&value);
    EXPECT_EQ(log, std::vector<std::string>{"out:1"});
    EXPECT_TRUE(scene.changed.empty());
    EXPECT_EQ(scene.ticks, 1);

    size->send(2.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"out:1", "out:2.5"}));
    EXPECT_EQ(scene.changed, std::vector<TX3DField*>{size});
    EXPECT_EQ(size->value(), 2.5f);

    // Without a scene the value is assigned directly and no event goes out.
    node.scene = nullptr;
    size->send(4.0f);
    EXPECT_EQ(size->value(), 4.0f);
    EXPECT_EQ(log.size(), 2u);
    // Unlinked, the input event no longer feeds the field.
    node.scene = &scene;
    size->setExposedEventsLinked(false);
    size->send(8.0f);
    EXPECT_EQ(size->value(), 4.0f);
    size->setExposed(false);
    EXPECT_EQ(size->eventIn(), nullptr);
}

TEST_F(X3DFieldsEvents, HandlersRemovedDuringASendGoWhenTheOutermostSendEnds) {
    TSFFloatEvent event(nullptr, "e", true);
    std::vector<std::string> log;
    Recorder a{&log, "A", {}}, b{&log, "B", {}};
    bool first = true;
    a.action = [&](TX3DEvent* e, TX3DField*) {
        if (!first) return;
        first = false;
        e->removeNotification(a.handler());
        // A nested send: A is still there, and the nested value field is a fresh one.
        event.send(2.0f, TX3DTime{1, 2});
    };
    event.addNotification(a.handler());
    event.addNotification(b.handler());
    event.send(1.0f, TX3DTime{1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"A:1", "A:2", "B:2", "B:1"}));
    log.clear();
    event.send(3.0f, TX3DTime{1, 3});
    EXPECT_EQ(log, std::vector<std::string>{"B:3"});
    // The inline slot stays empty: a handler added now goes there.
    Recorder c{&log, "C", {}};
    event.addNotification(c.handler());
    log.clear();
    event.send(4.0f, TX3DTime{1, 4});
    EXPECT_EQ(log, (std::vector<std::string>{"C:4", "B:4"}));
}

TEST_F(X3DFieldsEvents, AFailingHandlerLeavesTheEventConsistent) {
    TSFFloatEvent event(nullptr, "e", true);
    std::vector<std::string> log;
    Recorder a{&log, "A", {}}, b{&log, "B", {}};
    a.action = [&](TX3DEvent* e, TX3DField*) { e->removeNotification(a.handler()); };
    b.action = [&](TX3DEvent*, TX3DField*) { throw EX3DError("handler failed"); };
    event.addNotification(a.handler());
    event.addNotification(b.handler());
    EXPECT_THROW(event.send(1.0f, TX3DTime{}), EX3DError);
    b.action = nullptr;
    log.clear();
    event.send(2.0f, TX3DTime{});  // A was removed after the failed send; the temp field is free again
    EXPECT_EQ(log, std::vector<std::string>{"B:2"});
    event.removeNotification(b.handler());
    EXPECT_FALSE(event.sendNeeded());
}

TEST_F(X3DFieldsEvents, WriterComposesIndentedLines) {
    TMemoryStream stream;
    TX3DWriter writer(&stream, x3d32, xeClassic);
    writer.incIndent();
    writer.incIndent();
    writer.writeIndent("A");
    writer.decIndent();
    writer.writelnIndent("B");
    writer.setDiscardNextIndent();
    writer.writeIndent("C");
    writer.writeIndent("D");
    EXPECT_EQ(streamText(stream), "\t\tA\tB\r\nC\tD");
}

TEST_F(X3DFieldsEvents, UnitStatementsSetFactorsAndWarn) {
    Warnings warnings;
    TX3DReader old("", x3d32);
    old.unitConversion("length", 1000);
    EXPECT_EQ(old.lengthConversionFactor, 1000);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|UNIT decl in old version"});
    warnings.clear();
    TX3DReader current("", x3d33);
    current.unitConversion("Length", 2);
    current.unitConversion("angle", 0.5);
    current.unitConversion("mass", 3);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|UNIT type Length unknown"});
    EXPECT_EQ(current.lengthConversionFactor, 1);
    EXPECT_EQ(current.angleConversionFactor, 0.5);
}

TEST_F(X3DFieldsEvents, ListsAreWrittenWithBracketsCommasAndLineBreaks) {
    auto floats = [](int n) {
        TMFFloat f(nullptr, false, "f");
        for (int i = 0; i < n; ++i) f.items().add(float(i));
        return writeField(f, xeClassic);
    };
    EXPECT_EQ(floats(0), "f []\r\n");
    EXPECT_EQ(floats(1), "f 0\r\n");
    EXPECT_EQ(floats(3), "f [\r\n\t0, 1, 2,\r\n]\r\n");
    EXPECT_EQ(floats(12), "f [\r\n0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,\r\n]\r\n");

    auto vectors = [](int n) {
        TMFVec3f f(nullptr, false, "v");
        for (int i = 0; i < n; ++i) f.items().add({{float(i), 0, 0}});
        return writeValue(f, xeClassic);
    };
    std::string ten = "[\r\n";
    for (int i = 0; i < 10; ++i) ten += "\t" + std::to_string(i) + " 0 0,\r\n";
    EXPECT_EQ(vectors(10), ten + "]");
    std::string eleven = "[\r\n";
    for (int i = 0; i < 11; ++i) eleven += std::to_string(i) + " 0 0,\r\n";
    EXPECT_EQ(vectors(11), eleven + "]");

    TMFInt32 index(nullptr, false, "coordIndex", {0, 1, 2, -1, 3, 4, 5, -1});
    index.setNewLineAfterNegative(true);
    EXPECT_EQ(writeValue(index, xeClassic), "[\r\n\t0, 1, 2, -1,\r\n\t3, 4, 5, -1,\r\n]");
    EXPECT_EQ(writeValue(index, xeXML), "0 1 2 -1 3 4 5 -1");
}

TEST_F(X3DFieldsEvents, Vrml1ListsNeedCommasBetweenItems) {
    TMFFloat f(nullptr, false, "f");
    readClassic(f, "[ 1, 2 ]", vrml1);
    EXPECT_EQ(f.count(), 2);
    EXPECT_THROW(readClassic(f, "[ 1 2 ]", vrml1), EX3DParserError);
    readClassic(f, "[ 1 2 ]", vrml97);
    EXPECT_EQ(f.count(), 2);
    TMFVec3f v(nullptr, false, "v");
    try {
        readClassic(v, "[ 1 2 3 4 5 6 ]", vrml1);
        FAIL();
    } catch (const EX3DParserError& e) {
        EXPECT_EQ(e.message(), "Error: at line 1, col 10: Need \",\", got integer 4");
    }
}

TEST_F(X3DFieldsEvents, AnXmlAttributeThatDoesNotReadWarnsAndKeepsWhatWasRead) {
    Warnings warnings;
    TMFFloat f(nullptr, false, "f");
    TX3DReaderNames reader("", x3d32);
    f.parseXMLAttribute("1 2 x 4", reader);
    EXPECT_EQ(f.count(), 2);
    EXPECT_EQ(warnings.list,
              std::vector<std::string>{"X3d|Field f: ERead: Error: at line 1, col 6: Need float number, got \"x\""});
    warnings.clear();
    TSFFloat s(nullptr, false, "s", 7);
    s.parseXMLAttribute("'", reader);  // refused by the lexer's first token
    EXPECT_EQ(s.value(), 7);
    EXPECT_EQ(warnings.list,
              std::vector<std::string>{"X3d|Field s: ERead: Error: at line 1, col 2: Invalid char: ' (#39)"});
}

TEST_F(X3DFieldsEvents, InvalidIndexWarningsStopAfterTheTenthWithASummary) {
    Warnings warnings;
    TTestGroupNode node("N", "");
    TMFVec4f* f = new TMFVec4f(&node, false, "color", {{{1, 1, 1, 1}}, {{2, 2, 2, 2}}});
    node.addField(f);
    EXPECT_EQ(f->itemsSafe(1), (TVector4Single{{2, 2, 2, 2}}));
    EXPECT_TRUE(warnings.list.empty());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(f->itemsSafe(5), (TVector4Single{{0, 0, 0, 1}}));
    ASSERT_EQ(warnings.list.size(), 10u);
    EXPECT_EQ(warnings.list[0], "X3d|Field TestGroup(N).color (MFVec4f): index 5 invalid (>= 2)");
    EXPECT_EQ(warnings.list[9], "X3d|Field TestGroup(N).color (MFVec4f): 10 index-warnings");
    warnings.clear();
    TMFInt32 index(nullptr, false, "coordIndex");
    for (int i = 0; i < 11; ++i) index.warnInvalidNodeIndex("IndexedFaceSet", 7, 3);
    ASSERT_EQ(warnings.list.size(), 10u);
    EXPECT_EQ(warnings.list[0], "X3d|Node IndexedFaceSet: index 7 invalid (>= 3)");
    EXPECT_EQ(warnings.list[9], "X3d|Node IndexedFaceSet: 10 index-warnings");
}

TEST_F(X3DFieldsEvents, IndexWarningsStaySilentPastTheSummaryAndLeaveTheOtherFlags) {
    // Both counters share the field's flag word with the rest of its state: far more invalid
    // indices than they count up to stay silent, and nothing else changes.
    Warnings warnings;
    TMFInt32 index(nullptr, true, "coordIndex", {});
    index.setNewLineAfterNegative(true);
    index.setChangeAlways(TX3DChanges{xcGeometry, xcTransform});
    index.setValueFromIsClause(true);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(index.itemsSafe(5), 0);
        index.warnInvalidNodeIndex("IndexedFaceSet", 7, 3);
    }
    ASSERT_EQ(warnings.list.size(), 20u);
    EXPECT_EQ(warnings.list[18], "X3d|Field coordIndex (MFInt32): 10 index-warnings");
    EXPECT_EQ(warnings.list[19], "X3d|Node IndexedFaceSet: 10 index-warnings");
    EXPECT_TRUE(index.newLineAfterNegative());
    EXPECT_EQ(index.defaultValuesCount(), 0);
    EXPECT_TRUE(index.equalsDefaultValue());
    EXPECT_EQ(index.changeAlways(), (TX3DChanges{xcGeometry, xcTransform}));
    EXPECT_TRUE(index.valueFromIsClause());
    EXPECT_TRUE(index.exposed());
    EXPECT_TRUE(index.exposedEventsLinked());
}

TEST(X3DSharedWords, EachWordIsKeptOnceUntilTheTableIsFull) {
    auto words = std::make_unique<TX3DSharedWords>();
    EXPECT_EQ(words->indexOf(0), 0u);
    EXPECT_EQ(words->word(0), 0u);
    // Threads asking for the same words in different orders agree on their indices.
    constexpr uint64_t step = 0x10000001;
    std::vector<std::vector<uint32_t>> seen(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&words, &seen, t] {
            seen[t].resize(300);
            for (size_t k = 0; k < 300; ++k) {
                const size_t i = t % 2 ? 299 - k : k;
                seen[t][i] = words->indexOf((i + 1) * step);
            }
        });
    for (std::thread& thread : threads) thread.join();
    std::set<uint32_t> distinct;
    for (size_t i = 0; i < 300; ++i) {
        for (size_t t = 1; t < seen.size(); ++t) ASSERT_EQ(seen[t][i], seen[0][i]);
        EXPECT_NE(seen[0][i], 0u);
        EXPECT_EQ(words->word(seen[0][i]), (i + 1) * step);
        distinct.insert(seen[0][i]);
    }
    EXPECT_EQ(distinct.size(), 300u);
    // Slot 0 stands for the word 0: the table keeps one word less than it has slots.
    const uint64_t room = (uint64_t{1} << TX3DSharedWords::indexBits) - 1;
    for (uint64_t i = 301; i <= room; ++i) EXPECT_NE(words->indexOf(i * step), 0u);
    EXPECT_THROW(words->indexOf((room + 1) * step), EInternalError);
    EXPECT_EQ(words->indexOf(step), seen[0][0]);
}

TEST_F(X3DFieldsEvents, IsClausesAreReadAndWritten) {
    TSFFloat f(nullptr, false, "radius", 1);
    auto lexer = TX3DLexer::createForPartialString("IS outerRadius", x3d32);
    TX3DReaderNames reader("", x3d32);
    f.parse(*lexer, reader, true);
    EXPECT_EQ(f.isClauseCount(), 1);
    EXPECT_EQ(f.isClauseName(0), "outerRadius");
    TMemoryStream stream;
    TX3DWriter writer(&stream, x3d32, xeClassic);
    f.saveToStreamIsClauses(writer);
    EXPECT_EQ(streamText(stream), "radius IS outerRadius\r\n");
    TSFFloat none(nullptr, false, "n");
    EXPECT_THROW(none.isClauseName(0), EX3DError);
    // A value taken through IS is not written.
    f.setValueFromIsClause(true);
    f.setValue(3);
    EXPECT_EQ(writeField(f, xeClassic), "");
    EXPECT_EQ(f.saveToXmlKind(), sxNone);
}

TEST_F(X3DFieldsEvents, AssignCopiesEverythingButRenamesTheEvents) {
    TSFFloat source(nullptr, true, "b", 2);
    source.addAlternativeName("bOld", 2);
    source.addIsClauseName("p");
    source.positionInParent = 4;
    TSFFloat target(nullptr, true, "a", 1);
    TX3DEvent* out = target.eventOut();
    target.assign(source);
    EXPECT_EQ(target.name(), "b");
    EXPECT_EQ(target.value(), 2);
    EXPECT_EQ(target.positionInParent, 4);
    EXPECT_EQ(target.isClauseName(0), "p");
    EXPECT_EQ(target.eventOut(), out);
    EXPECT_EQ(out->name(), "b_changed");
    EXPECT_EQ(target.eventIn()->nameForVersion(2), "set_bOld");
    TSFString other(nullptr, false, "s");
    EXPECT_THROW(target.assign(other), EConvertError);
    try {
        target.assignValue(&other);
        FAIL();
    } catch (const EX3DFieldAssignInvalidClass& e) {
        EXPECT_EQ(e.message(), "Field: EAssign: b (SFFloat) from s (SFString)");
    }
}
