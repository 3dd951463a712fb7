// Modules, method tables and host types: what Python sees of the program's objects.
#include "scriptingTestSupport.h"
#include "expectRaises.h"

namespace trevix::testing {
namespace {

// A host with addition, that Python may subclass.
class TtestQ : public TpiObject {
public:
    TtestQ(TpiType* type, py::PyObject* args, int32_t tag) : TpiObject(type, args, tag), tag(tag) {
        TpiEngine& e = pyEngine();
        py::PyObject* item = nullptr;
        if (args && e.singleItem(args, item)) e.floatAsDouble(item, value);
    }
    static void setupType(TpiType& type) {
        type.typeName = "TQtest";
        type.services.number = TpiTypeServices::nbAdd;
        type.typeFlags |= 2;  // Python may make instances and subclasses
        type.addConstructor("q", 7);
    }
    py::PyObject* nbAdd(py::PyObject* self, py::PyObject* left, py::PyObject* right) override {
        lastAdd = {self, left, right};
        return pyEngine().api.PyFloat_FromDouble(value + 1000);
    }

    struct Tcall {
        py::PyObject* self;
        py::PyObject* left;
        py::PyObject* right;
    };
    static inline Tcall lastAdd{};
    int32_t tag;
    double value = 0;
};

// A host that declares nothing but the default services.
class TplainHost : public TpiObject {
public:
    using TpiObject::TpiObject;
    static void setupType(TpiType& type) { type.typeName = "Tplain"; }
};

py::PyObject* answerCode(void* object, py::PyObject*, py::PyObject*) {
    return pyEntry<py::PyObject*>(nullptr, [&] { return static_cast<TpiEngine*>(object)->api.PyLong_FromLong(42); });
}

py::PyObject* failingCode(void*, py::PyObject*, py::PyObject*) {
    return pyEntry<py::PyObject*>(nullptr, []() -> py::PyObject* { throw TvxException("boom"); });
}

using Modules = TpyHome;

TEST_F(Modules, AHostWithDefaultServicesGetsReprStrAndAttributesAndPythonsHash) {
    TpiEngine& e = startEngine();
    TpiType* type = e.trevixModule()->findOrAddType(hostClassOf<TplainHost>());
    ASSERT_TRUE(type->built());
    py::PyTypeObject* t = type->pyTypeObject();
    py::PyTypeObject* object = e.api.PyBaseObject_Type;
    EXPECT_NE(t->tp_repr, object->tp_repr);
    EXPECT_NE(t->tp_str, object->tp_str);
    EXPECT_NE(t->tp_getattro, nullptr);
    EXPECT_NE(t->tp_setattro, nullptr);
    EXPECT_EQ(t->tp_hash, object->tp_hash);
    EXPECT_EQ(t->tp_as_number, nullptr);
    TpiObject* host = type->createObject(0);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(type->liveInstances, 1);
    e.mainModule()->setVarSteal("p", pyObjectOf(host));
    run("r = (repr(p), str(p), hash(p) == hash(p))");
    EXPECT_EQ(mainVar("r"), "('Tplain', 'Tplain', True)");
    run("del p");
    EXPECT_EQ(type->liveInstances, 0);
    EXPECT_EQ(type->destroyed, 1);
}

TEST_F(Modules, BinaryOperationsRunOnTheHostOperandAndPythonMaySubclass) {
    TpiEngine& e = startEngine();
    TpiModule* trevix = e.trevixModule();
    TpiType* type = trevix->findOrAddType(hostClassOf<TtestQ>());
    TpiModule::importModuleInto(*e.mainModule(), *trevix, 5, "");
    run("a = q(5)\nleft = 2 + a\nright = a + 3");
    EXPECT_EQ(mainVar("left"), "1005.0");
    py::PyObject* a = e.mainModule()->getVar("a");
    ASSERT_EQ(TtestQ::lastAdd.self, a);
    EXPECT_EQ(TtestQ::lastAdd.left, a);
    EXPECT_TRUE(e.isLong(TtestQ::lastAdd.right));
    EXPECT_EQ(dynamic_cast<TtestQ*>(hostOf(a))->tag, 7);
    e.decRef(a);
    run("b = q(1)\nr = 2 + b");
    py::PyObject* b = e.mainModule()->getVar("b");
    EXPECT_EQ(TtestQ::lastAdd.self, b);  // (right, left, right) when only the right is a host
    EXPECT_TRUE(e.isLong(TtestQ::lastAdd.left));
    EXPECT_EQ(TtestQ::lastAdd.right, b);
    e.decRef(b);

    run("class S(type(a)):\n    pass\ns = S(3)\nsum = s + 1");
    EXPECT_EQ(mainVar("sum"), "1003.0");
    py::PyObject* s = e.mainModule()->getVar("s");
    auto* sub = dynamic_cast<TtestQ*>(hostOf(s));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->tag, -1);
    EXPECT_TRUE(sub->subclassInstance());
    EXPECT_TRUE(sub->allocatedByPython());
    e.decRef(s);
    // Python holds the type now (the subclass is based on it): its host class stays.
    setHostClass(*type, hostClassOf<TplainHost>());
    EXPECT_EQ(type->hostClass(), &hostClassOf<TtestQ>());
    const int32_t destroyed = type->destroyed;
    run("del s");
    EXPECT_EQ(type->destroyed, destroyed + 1);
}

TEST_F(Modules, AProgramExceptionInAnEntryEndsTheRunAndComesBackUnchanged) {
    TpiEngine& e = startEngine();
    e.trevixModule()->addBoundMethod("boom", {&e, failingCode}, "boom()");
    TpiModule::importModuleInto(*e.mainModule(), *e.trevixModule(), 5, "");
    try {
        run("try:\n    boom()\nexcept Exception:\n    caught = 1\nafter = 1");
        FAIL() << "no exception";
    } catch (const EPiError&) {
        FAIL() << "raised as a Python error";
    } catch (const TvxException& x) {
        EXPECT_STREQ(x.what(), "boom");
    }
    EXPECT_EQ(e.mainModule()->getVar("caught"), nullptr);
    EXPECT_EQ(e.mainModule()->getVar("after"), nullptr);
    run("next = 1");
    EXPECT_EQ(mainVar("next"), "1");
    e.resetLog();

    // The same for an object of no host type met by a host's entry.
    py::PyObject* three = e.api.PyLong_FromLong(3);
    expectRaises<EPiError>([&] { hostOf(three); }, "PyObject \"3\" has not host type");
    e.decRef(three);
}

TEST_F(Modules, MethodTablesReplaceByNameKeepTheirEndRecordAndALiveModuleDoesNotGrow) {
    TpiEngine& e = startEngine();
    TpiModule* trevix = e.trevixModule();
    trevix->addBoundMethod("answer", {&e, answerCode}, "first");
    trevix->addBoundMethod("other", {&e, answerCode}, "other()");
    py::PyMethodDef* answer = &trevix->methodAt(0);
    trevix->addBoundMethod("answer", {&e, failingCode}, "answer()");
    EXPECT_EQ(&trevix->methodAt(0), answer);
    EXPECT_STREQ(answer->ml_doc, "answer()");
    EXPECT_EQ(trevix->methodCount(), 2);
    const py::PyMethodDef& end = trevix->methodAt(2);
    EXPECT_EQ(end.ml_name, nullptr);
    EXPECT_EQ(end.ml_meth, nullptr);
    expectRaises<TvxException>([&] { trevix->methodAt(3); }, "TpiModule: Index 3 out of range");
    while (trevix->methodCount() < trevix->capacity())
        trevix->addBoundMethod("f" + std::to_string(trevix->methodCount()), {&e, answerCode}, "");
    py::PyMethodDef* table = trevix->methodTable();
    expectRaises<TvxException>([&] { trevix->addBoundMethod("oneMore", {&e, answerCode}, ""); }, "Module-memory limit");
    EXPECT_EQ(trevix->methodTable(), table);
    run("import trevix\nr = trevix.f99()");
    EXPECT_EQ(mainVar("r"), "42");
}

TEST_F(Modules, ImportBindsPublicNamesAndASoftStopRestoresBothNamespaces) {
    TpiEngine& e = startEngine();
    TpiModule* main = e.mainModule();
    TpiModule* trevix = e.trevixModule();
    trevix->addBoundMethod("answer", {&e, answerCode}, "answer()");
    TpiModule::importModuleInto(*main, *trevix, 5, "");
    main->takeSnapshot();
    trevix->takeSnapshot();
    EXPECT_EQ(mainVar("__name__"), "__main__");  // "_" names stay where they are
    run("x = answer()\ny = trevix.answer()\ntrevix.extra = 1");
    EXPECT_EQ(mainVar("x"), "42");

    pyStop(e, 0);
    EXPECT_FALSE(e.running);
    EXPECT_TRUE(pyIsInitialized(e));
    EXPECT_EQ(main->getVar("x"), nullptr);
    EXPECT_EQ(trevix->getVar("extra"), nullptr);
    for (TpiModule* m : {main, trevix}) {
        py::PyObject* answer = m->getVar("answer");
        EXPECT_NE(answer, nullptr) << m->name();
        e.decRef(answer);
    }
    TpiModule::importModuleInto(*main, *trevix, 4, "answer as a2,answer");
    run("z = (a2(), answer())");
    EXPECT_EQ(mainVar("z"), "(42, 42)");
}

}  // namespace
}  // namespace trevix::testing
