#include "trevix/scripting/types/vxPiQ.h"

#include <cmath>

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFpuMode.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxMathKernels.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/quantities/vxValueNumber.h"
#include "trevix/scripting/python/vxPy.h"
#include "trevix/scripting/types/vxPiGrid.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/model/vx2obj.h"

#include <unordered_set>

namespace trevix {

using py::PyObject;

namespace {

const std::u16string celsiusUnit = u"\u00B0C";

std::string unitError(int32_t result) {
    std::string text;
    unitParseMessage(result, text);
    return text;
}

TpiQ& qSelf(PyObject* self) {
    TpiQ* q = qOf(self);
    if (!q) throw TvxException("PyObject has not the TQ type");
    return *q;
}

// Parses a unit text into a new format; the error text of a failure is left in error.
std::unique_ptr<Tfnu> parseUnitFormat(const std::u16string& text, std::string& error) {
    auto f = Tfnu::create();
    const int32_t r = f->parseUnitText(int16_t(qt::Number), text, 0);
    if (!unitParseOk(r)) {
        error = unitError(r);
        return nullptr;
    }
    return f;
}

bool parseOneString(TpiEngine& e, PyObject* args, const std::string& format, std::u16string& text) {
    PyObject* s = nullptr;
    if (!e.api.PyArg_ParseTuple(args, format.c_str(), &s)) return false;
    return e.unicodeToWide(s, text);
}

// Sets the unit written in the text (none when empty) and the display value; false with the
// error text when the unit does not parse.
bool setUnitTextValue(TpiQ& q, const std::u16string& unitText, long double x, std::string& error) {
    TvxQ& vq = q.ensureQ();
    if (unitText.empty()) {
        vq.format->takeFnu(Tfnu::createNumber());
        vq.setValue(x);
        return true;
    }
    std::unique_ptr<Tfnu> f = parseUnitFormat(unitText, error);
    if (!f) return false;
    vq.format->takeFnu(std::move(f));
    vq.setValue(x);
    return true;
}

// The quantity replaced by a number and unit written in a text.
bool setQuantityText(TpiQ& q, const std::u16string& text) {
    TvxQ scratch(nullptr);
    scratch.setWideText(text, nullptr);
    scratch.parseText(2);
    if (!scratch.hasNumber()) return false;
    TvxQ& vq = q.ensureQ();
    vq.format->takeFnu(scratch.format->fnuCopy());
    vq.setRawValue(scratch.value->value());
    return true;
}

void copyValue(TpiQ* source, TpiQ& target, bool notify) {
    if (!source || source == &target) return;
    if (!source->q() && !target.q()) return;
    if (source->q()) {
        TvxQ& t = target.ensureQ();
        const TvxQ& s = *source->q();
        t.format->takeFnu(s.format->fnuCopy());
        if (!s.format->fnu()) t.format->setFormatId(s.format->formatId());
        if (s.value)
            t.setRawValue(s.value->value());
        else
            t.value.reset();
    } else {
        target.q()->clearValue();
    }
    if (notify) target.notifyChange(true, true);
}

// ---- attributes --------------------------------------------------------------------------------------

PyObject* getHasNum(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] { return pyEngine().boolObject(qSelf(self).hasNumber()); });
}

PyObject* getSNum(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] { return newQuantity(nullptr, qSelf(self).value()); });
}

int setSNum(PyObject* self, PyObject* value, void*) {
    return pyEntry<int>(-1, [&] {
        TpiEngine& e = pyEngine();
        long double x = 0;
        if (!value || !e.numberAsExtended(value, x)) {
            e.api.PyErr_Clear();
            e.setRequiredNumber();
            return -1;
        }
        qSelf(self).setValue(x);
        return 0;
    });
}

PyObject* getDNum(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] { return newQuantity(nullptr, qSelf(self).displayValue()); });
}

PyObject* getText(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] {
        TpiQ& q = qSelf(self);
        TvxQ* vq = q.q();
        std::u16string text;
        if (vq) text = q.hasNumber() ? vq->formatValue(true, vq->value->value()).text : vq->plainText();
        return pyEngine().wideToPython(text);
    });
}

int setText(PyObject* self, PyObject* value, void*) {
    return pyEntry<int>(-1, [&] {
        TpiEngine& e = pyEngine();
        std::u16string text;
        if (!e.stringAttrSetter(value, "text", text)) return -1;
        TpiQ& q = qSelf(self);
        TvxQ& vq = q.ensureQ();
        vq.setWideText(text, nullptr);
        vq.value.reset();
        vq.format->setFormatId(0);
        vq.parseText(2);
        q.notifyChange(false, true);
        return 0;
    });
}

PyObject* getDUnitMode(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] {
        TpiQ& q = qSelf(self);
        std::u16string text;
        if (Tfnu* f = q.unitFormat()) f->visibleUnitText(text);
        return pyEngine().wideToPython(text);
    });
}

int setDUnitMode(PyObject* self, PyObject* value, void*) {
    return pyEntry<int>(-1, [&] {
        TpiEngine& e = pyEngine();
        std::u16string text;
        if (!value || !e.unicodeToWide(value, text)) {
            e.setRequired("Unit Text");
            return -1;
        }
        TpiQ& q = qSelf(self);
        if (!q.q() && text.empty()) return 0;
        std::string error;
        std::unique_ptr<Tfnu> f = parseUnitFormat(text, error);
        if (!f) {
            e.setTypeError(wideToUtf8(text) + ": " + error);
            return -1;
        }
        const bool had = q.hasNumber();
        const long double shown = q.displayValue();
        TvxQ& vq = q.ensureQ();
        vq.format->takeFnu(std::move(f));
        vq.setValue(had ? shown : 0);
        q.notifyChange(true, true);
        return 0;
    });
}

// A getter of what read answers from the number self holds; a type error when it holds none.
template <class Read>
PyObject* numberGetter(PyObject* self, Read&& read) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiQ& q = qSelf(self);
        if (!q.hasNumber()) return pyEngine().setTypeError("Source Q should contain a number");
        return read(q);
    });
}

// A setter of the number format of self from the value that parse reads (false with the Python
// error set); a type error when self holds no number.
template <class T, class Parse, class Apply>
int numberFormatSetter(PyObject* self, PyObject* value, Parse&& parse, Apply&& apply) {
    return pyEntry<int>(-1, [&] {
        TpiEngine& e = pyEngine();
        T v{};
        if (!parse(e, value, v)) return -1;
        TpiQ& q = qSelf(self);
        if (!q.hasNumber()) {
            e.setTypeError("Target Q should contain a number");
            return -1;
        }
        apply(*q.q()->format, v);
        q.notifyChange(true, true);
        return 0;
    });
}

// The fraction length of a Python int as dNumFracLen takes it; false with the Python error set.
bool fracLenFromPython(TpiEngine& e, PyObject* value, int32_t& n) {
    if (!value || !e.isLong(value) || !e.asInt32(value, n)) {
        e.api.PyErr_Clear();
        e.setRequired("Fraction Length");
        return false;
    }
    if (n < 0 || n > 32000) {
        e.setRequired("Valid Fraction-Length");
        return false;
    }
    return true;
}

PyObject* getDNumFracLen(PyObject* self, void*) {
    return numberGetter(self, [](TpiQ& q) { return pyEngine().api.PyLong_FromLong(q.q()->format->fractionLength()); });
}

int setDNumFracLen(PyObject* self, PyObject* value, void*) {
    return numberFormatSetter<int32_t>(self, value, fracLenFromPython,
                                       [](auto& format, int32_t n) { format.setFractionLength(std::min(n, 18)); });
}

PyObject* getSUnitMode(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&] {
        std::u16string text;
        if (Tfnu* f = qSelf(self).unitFormat()) f->unitText(false, text);
        return pyEngine().wideToPython(text);
    });
}

PyObject* getUnitVisible(PyObject* self, void*) {
    return numberGetter(self, [](TpiQ& q) {
        Tfnu* f = q.unitFormat();
        return pyEngine().boolObject(!(f && f->unitHidden()));
    });
}

int setUnitVisible(PyObject* self, PyObject* value, void*) {
    return pyEntry<int>(-1, [&] {
        TpiEngine& e = pyEngine();
        const int truth = value ? e.api.PyObject_IsTrue(value) : 0;
        if (truth < 0) return -1;
        TpiQ& q = qSelf(self);
        Tfnu* f = q.hasNumber() ? q.unitFormat() : nullptr;
        if (!f) {
            e.setTypeError("Target Q should contain a number");
            return -1;
        }
        if (f->unitHidden() == (truth == 0)) return 0;
        f->setUnitHidden(truth == 0);
        q.notifyChange(true, true);
        return 0;
    });
}

// The exponent mode named by a Python string; false with the Python error set.
bool eModeFromPython(TpiEngine& e, PyObject* value, int& mode) {
    std::u16string text;
    if (!value || !e.unicodeToWide(value, text) || !eModeByName(text, mode)) {
        e.api.PyErr_Clear();
        e.setRequired("E Mode");
        return false;
    }
    return true;
}

PyObject* getDNumEMode(PyObject* self, void*) {
    return numberGetter(self, [](TpiQ& q) {
        std::u16string text;
        q.q()->format->eModeName(text);
        return pyEngine().wideToPython(text);
    });
}

int setDNumEMode(PyObject* self, PyObject* value, void*) {
    return numberFormatSetter<int>(self, value, eModeFromPython,
                                   [](auto& format, int mode) { format.setEMode(uint8_t(mode)); });
}

// The unit format of a quantity that holds money (a currency exponent), else nullptr.
Tfnu* moneyFormat(TpiQ& q) {
    Tfnu* f = q.hasNumber() ? q.unitFormat() : nullptr;
    return f && f->moneyExponent() != 0 ? f : nullptr;
}

// The unit format of a quantity of the type Money, else nullptr.
Tfnu* moneyTypeFormat(TpiQ& q) {
    Tfnu* f = q.hasNumber() ? q.unitFormat() : nullptr;
    return f && f->qtype() == qt::Money ? f : nullptr;
}

PyObject* getMoneySym(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        Tfnu* f = moneyFormat(qSelf(self));
        if (!f) return pyEngine().setTypeError("Source Q should contain money");
        return pyEngine().boolObject(f->currencyAsSymbol());
    });
}

int setMoneySym(PyObject* self, PyObject* value, void*) {
    return pyEntry<int>(-1, [&] {
        TpiEngine& e = pyEngine();
        const int truth = value ? e.api.PyObject_IsTrue(value) : 0;
        if (truth < 0) return -1;
        TpiQ& q = qSelf(self);
        Tfnu* f = moneyFormat(q);
        if (!f) {
            e.setTypeError("Target Q should contain money");
            return -1;
        }
        const bool was = f->currencyAsSymbol();
        // Only plain money shows its currency as a sign; any money may go back to the code.
        if (truth == 0 || f->qtype() == qt::Money) f->setCurrencyAsSymbol(truth != 0);
        if (f->currencyAsSymbol() != was) q.notifyChange(true, true);
        return 0;
    });
}

PyObject* getUnitPos(PyObject* self, void*) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        Tfnu* f = moneyTypeFormat(qSelf(self));
        if (!f) return pyEngine().setTypeError("Source Q should contain money");
        return pyEngine().wideToPython(f->currencyFirst() ? u"left" : u"right");
    });
}

int setUnitPos(PyObject* self, PyObject* value, void*) {
    return pyEntry<int>(-1, [&] {
        TpiEngine& e = pyEngine();
        std::u16string text;
        if (!value || !e.unicodeToWide(value, text) || (text != u"left" && text != u"right")) {
            e.api.PyErr_Clear();
            e.setRequired("left or right");
            return -1;
        }
        TpiQ& q = qSelf(self);
        Tfnu* f = moneyTypeFormat(q);
        if (!f) {
            e.setTypeError("Target Q should contain money");
            return -1;
        }
        const bool left = text == u"left";
        const bool was = f->currencyFirst();
        if (!left || f->moneyExponent() != 0) f->setCurrencyFirst(left);
        if (f->currencyFirst() != was) q.notifyChange(true, true);
        return 0;
    });
}

int setProtectedAttr(PyObject*, PyObject*, void* closure) {
    return pyEntry<int>(-1, [&] {
        pyEngine().setTypeError(std::string(static_cast<const char*>(closure)) + " protected");
        return -1;
    });
}

// ---- methods -----------------------------------------------------------------------------------------

// set and loadBy share their argument forms; loadBy keeps the quantity's own unit.
PyObject* setOrLoad(PyObject* self, PyObject* args, PyObject* kwargs, bool load) {
    TpiEngine& e = pyEngine();
    if (kwargs && e.isNonEmptyDict(kwargs)) return e.notImplemented();
    const py::Py_ssize_t n = e.tupleSize(args);
    if (n < 1) return e.setWrongArgs("");
    TpiQ& q = qSelf(self);
    PyObject* first = e.api.PyTuple_GetItem(args, 0);
    if (TpiQ* other = qOf(first)) {
        if (other == &q) return e.none();
        if (load && q.hasNumber() && other->hasNumber() && q.isCompatible(*other) &&
            (q.hasDimension() || !other->unitFormat() || !q.unitFormat() ||
             other->unitFormat()->qtype() == q.unitFormat()->qtype())) {
            std::unique_ptr<Tfnu> keep = q.unitFormatCopy();
            q.setFormatAndValue(std::move(keep), other->value());
            return e.none();
        }
        if (!load && q.hasNumber() && other->hasNumber()) {
            std::unique_ptr<Tfnu> keep = q.unitFormatCopy();
            copyValue(other, q, false);
            Tfnu* now = q.unitFormat();
            if (keep && now) {
                now->setFormat(keep->format());
                now->setUnitHidden(keep->unitHidden());
                if (Tfnu::sameCurrency(keep.get(), now) && keep->moneyExponent() != 0) {
                    now->setCurrencyAsSymbol(keep->currencyAsSymbol());
                    now->setCurrencyFirst(keep->currencyFirst());
                }
            }
            q.notifyChange(true, true);
            return e.none();
        }
        copyValue(other, q, true);
        return e.none();
    }
    long double x = 0;
    if (!isHostObject(first) && e.numberAsExtended(first, x)) {
        if (n > 2) return e.setWrongArgs("");
        std::u16string unitText;
        if (n == 2 && !e.unicodeToWide(e.api.PyTuple_GetItem(args, 1), unitText)) return e.setWrongArgs("");
        if (n == 2 && unitText == u"dUnit") {
            if (!q.hasNumber()) {
                std::string error;
                setUnitTextValue(q, u"", x, error);
            } else {
                q.setDisplayValue(x);
            }
            q.notifyChange(true, true);
            return e.none();
        }
        std::string error;
        if (!load || !q.hasNumber()) {
            if (!setUnitTextValue(q, unitText, x, error)) return e.setTypeError(error);
            q.notifyChange(true, true);
            return e.none();
        }
        std::unique_ptr<Tfnu> given = unitText.empty() ? Tfnu::createNumber() : parseUnitFormat(unitText, error);
        if (!given) return e.setTypeError(error);
        const long double stored = given->fromVisible(x);
        Tfnu* own = q.unitFormat();
        const bool compatible = Tfnu::compatible(own, given.get()) &&
            (given->dimensionCount() > 0 || !own || own->qtype() == given->qtype());
        if (compatible)
            q.setValue(stored);
        else
            q.setFormatAndValue(std::move(given), stored);
        return e.none();
    }
    e.api.PyErr_Clear();
    std::u16string text;
    if (!parseOneString(e, args, load ? "U:loadBy" : "U:set", text) || !setQuantityText(q, text)) {
        e.api.PyErr_Clear();
        return e.setWrongArgs("");
    }
    q.notifyChange(true, true);
    return e.none();
}

PyObject* methodSet(PyObject* self, PyObject* args, PyObject* kwargs) {
    return pyEntry<PyObject*>(nullptr, [&] { return setOrLoad(self, args, kwargs, false); });
}

PyObject* methodLoadBy(PyObject* self, PyObject* args, PyObject* kwargs) {
    return pyEntry<PyObject*>(nullptr, [&] { return setOrLoad(self, args, kwargs, true); });
}

PyObject* methodGetNumBy(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        std::u16string text;
        if (!parseOneString(e, args, "U:dNumBy", text)) return nullptr;
        std::string error;
        std::unique_ptr<Tfnu> f = parseUnitFormat(text, error);
        if (!f) return e.setTypeError(error);
        TpiQ& q = qSelf(self);
        if (!Tfnu::compatible(q.unitFormat(), f.get()) || !q.hasNumber()) return e.setTypeError("Required: Same Q-type");
        return newQuantity(nullptr, f->toVisible(q.value()));
    });
}

PyObject* methodGetTextBy(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        std::u16string text;
        if (!parseOneString(e, args, "U:getTextBy", text)) return nullptr;
        std::string error;
        std::unique_ptr<Tfnu> f = parseUnitFormat(text, error);
        if (!f) return e.setTypeError(error);
        TpiQ& q = qSelf(self);
        if (!Tfnu::compatible(q.unitFormat(), f.get()) || !q.hasNumber()) return e.setTypeError("Required: Same Q-type");
        TvnuText t;
        f->valueText(t, q.value());
        return e.wideToPython(t.text);
    });
}

PyObject* applyRounding(PyObject* self, PyObject* args, uint8_t mode) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        TpiQ& q = qSelf(self);
        if (!q.hasNumber()) return e.setTypeError("Target Q should contain a number");
        const py::Py_ssize_t n = e.tupleSize(args);
        int32_t digits = 0;
        if (n > 1) return e.setWrongArgs("");
        if (n == 1) {
            PyObject* a = e.api.PyTuple_GetItem(args, 0);
            if (!e.isLong(a) || !e.asInt32(a, digits)) return e.setRequired("Fraction Length");
        }
        q.setDisplayValue(roundToFraction(digits, mode, q.displayValue()));
        return e.none();
    });
}

PyObject* methodSetDNumFE(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        TpiQ& q = qSelf(self);
        if (!q.hasNumber()) return e.setTypeError("Target Q should contain a number");
        const py::Py_ssize_t n = e.tupleSize(args);
        if (n < 1) return e.setRequired("Fraction Length");
        if (n > 2) return e.setWrongArgs("");
        int32_t digits = 0;
        int mode = 0;
        if (!fracLenFromPython(e, e.api.PyTuple_GetItem(args, 0), digits)) return nullptr;
        if (n == 2 && !eModeFromPython(e, e.api.PyTuple_GetItem(args, 1), mode)) return nullptr;
        TvxValueFormat& format = *q.q()->format;
        format.setFractionLength(std::min(digits, 18));
        format.setEMode(uint8_t(mode));
        q.notifyChange(true, true);
        return e.none();
    });
}

// The price in another currency of this amount: the unit price (of one unit of this amount's
// currency) times the amount.
PyObject* methodGetForexPrice(PyObject* self, PyObject* args) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        TpiQ& q = qSelf(self);
        Tfnu* own = moneyTypeFormat(q);
        if (!own) return e.setRequired("Same base-currency");
        if (e.tupleSize(args) != 2) return e.setRequiredArgs(2);
        std::u16string code;
        const int ownCurrency = own->currencyId() % currencyMinorFlag;
        if (!e.unicodeToWide(e.api.PyTuple_GetItem(args, 0), code) || code.size() != 3 ||
            currencyNumberOfCode(code) != ownCurrency) {
            e.api.PyErr_Clear();
            return e.setRequired("Same base-currency");
        }
        TpiQ* price = qOf(e.api.PyTuple_GetItem(args, 1));
        Tfnu* priceFormat = price ? moneyTypeFormat(*price) : nullptr;
        if (!priceFormat) return e.setRequired("unit price");
        if (priceFormat->currencyId() % currencyMinorFlag == ownCurrency) return e.setRequired("Different price-currency");
        return newQuantityObject(price->unitFormatCopy(), maskedMul(price->value(), q.value()));
    });
}

// The colour of the whole text: every run, and the style of empty lines.
void colourWholeText(TvxQ& vq, Tcolor32 colour) {
    TrichDoc* doc = vq.richDoc();
    if (!doc) return;
    for (int32_t i = 0; i < doc->lineCount(); ++i) {
        TQLine* l = doc->line(i);
        // A collapsed line keeps a run at its first character only.
        for (int32_t r = 0; r < l->runs.count(); ++r)
            if (Tcatt* run = l->runs.run(r)) run->color = colour;
        if (l->emptyStyle) l->emptyStyle->color = colour;
    }
}

PyObject* methodSetTextColor(PyObject* self, PyObject* args, PyObject* kwargs) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        PyObject* colour = args;
        if (kwargs && e.isNonEmptyDict(kwargs)) {
            if (e.tupleSize(args) > 1) return e.setWrongArgs("");
            // The text and its range are taken but not used: the whole text is coloured.
            static const char* keywords[] = {"color", "text", "iStart", "iEnd", nullptr};
            PyObject *text = nullptr, *start = nullptr, *end = nullptr;
            colour = nullptr;
            if (!e.api.PyArg_ParseTupleAndKeywords(args, kwargs, "O|OOO:setTextColor", const_cast<char**>(keywords),
                                                   &colour, &text, &start, &end)) {
                e.api.PyErr_Clear();
                return e.setWrongArgs("");
            }
        } else if (e.tupleSize(args) < 1) {
            return e.setWrongArgs("");
        }
        uint32_t c = 0;
        if (!e.colorFromPython(colour, c)) {
            e.api.PyErr_Clear();
            return e.setWrongArgs("");
        }
        TpiQ& q = qSelf(self);
        colourWholeText(q.ensureQ(), c);
        q.notifyChange(false, false);
        return e.none();
    });
}

// add_text (kind 0: onto the last line), add_line (1: one new line), add_lines (2: a new line
// for each line of the text).
void appendChars(TvxQ& vq, const std::u16string& chars, uint8_t kind) {
    TrichDoc* doc = vq.richDoc();
    if (!doc) return;
    const TvxFont* font = &defaultTextFont();
    if (kind == 0) {
        doc->appendToLastLine(chars, font);
    } else if (kind == 1) {
        doc->appendLineChars(chars, font);
    } else {
        size_t i = 0;
        while (i <= chars.size()) {
            size_t end = chars.find_first_of(u"\r\n", i);
            if (end == std::u16string::npos) end = chars.size();
            doc->appendLineChars(chars.substr(i, end - i), font);
            if (end < chars.size() && chars[end] == u'\r' && end + 1 < chars.size() && chars[end + 1] == u'\n') ++end;
            i = end + 1;
        }
    }
}

// Another quantity's rich text: its first line onto the last line (kind 0) or as new lines.
void appendRich(TvxQ& vq, TvxQ& other, uint8_t kind) {
    TrichDoc* doc = vq.richDoc();
    TrichDoc* from = other.richDoc();
    if (!doc || !from || doc == from) return;
    for (int32_t i = 0; i < from->lineCount(); ++i) {
        TQLine* l = from->line(i);
        if (i == 0 && kind == 0 && doc->lineCount() > 0) {
            l->copyTo(*doc->line(doc->lineCount() - 1));
        } else if (i > 0 && kind == 1) {
            l->copyTo(*doc->line(doc->lineCount() - 1));
        } else {
            doc->appendLineObject(l->copyFor(doc));
        }
    }
}

PyObject* appendText(PyObject* self, PyObject* args, PyObject* kwargs, uint8_t kind) {
    return pyEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        TpiEngine& e = pyEngine();
        if (kwargs && e.isNonEmptyDict(kwargs)) return e.notImplemented();
        if (e.tupleSize(args) < 1) return e.setWrongArgs("");
        TpiQ& q = qSelf(self);
        PyObject* first = e.api.PyTuple_GetItem(args, 0);
        if (isHostObject(first)) {
            TpiQ* other = qOf(first);
            if (!other) return e.setWrongArgs("");
            appendRich(q.ensureQ(), other->ensureQ(), kind);
        } else {
            static const char* const formats[] = {"U:add_text", "U:add_line", "U:add_lines"};
            std::u16string chars;
            if (!parseOneString(e, args, formats[kind], chars)) {
                e.api.PyErr_Clear();
                return e.setWrongArgs("");
            }
            appendChars(q.ensureQ(), chars, kind);
        }
        q.notifyChange(false, true);
        return e.none();
    });
}

PyObject* methodAddText(PyObject* self, PyObject* args, PyObject* kwargs) { return appendText(self, args, kwargs, 0); }
PyObject* methodAddLine(PyObject* self, PyObject* args, PyObject* kwargs) { return appendText(self, args, kwargs, 1); }
PyObject* methodAddLines(PyObject* self, PyObject* args, PyObject* kwargs) { return appendText(self, args, kwargs, 2); }

PyObject* methodApplyRound(PyObject* self, PyObject* args) { return applyRounding(self, args, 0); }
PyObject* methodApplyTrunc(PyObject* self, PyObject* args) { return applyRounding(self, args, 1); }
PyObject* methodApplyFloor(PyObject* self, PyObject* args) { return applyRounding(self, args, 3); }
PyObject* methodApplyCeil(PyObject* self, PyObject* args) { return applyRounding(self, args, 2); }

}  // namespace

// ---- TpiQ ------------------------------------------------------------------------------------------------

TpiQ::TpiQ(TpiType* type, PyObject* args, int32_t tag) : TpiObject(type, args, tag) {
    if (tag < ctorUnit || tag > ctorNewQ || !args) return;
    TpiEngine& e = pyEngine();
    std::string error;
    long double x = 0;
    std::u16string text;
    switch (tag) {
        case ctorUnit:
            if (!parseOneString(e, args, "U:unit", text)) {
                e.api.PyErr_Clear();
                e.setWrongArgs("");
            } else if (!setUnitTextValue(*this, text, 1, error)) {
                e.setTypeError(error);
            }
            break;
        case ctorKelvinC:
            if (!e.parseDouble(args, "d:kelvinC", x)) {
                e.api.PyErr_Clear();
                e.setWrongArgs("");
            } else {
                setUnitTextValue(*this, u"K", maskedAdd(x, 273.15L), error);
            }
            break;
        case ctorCelsiusC:
        case ctorCelsiusK:
            if (!e.parseDouble(args, tag == ctorCelsiusC ? "d:celsiusC" : "d:celsiusK", x)) {
                e.api.PyErr_Clear();
                e.setWrongArgs("");
            } else {
                setUnitTextValue(*this, celsiusUnit, tag == ctorCelsiusC ? x : maskedSub(x, 273.15L), error);
            }
            break;
        default: {
            PyObject* item = nullptr;
            if (e.tupleSize(args) != 1 || !e.singleItem(args, item)) {
                e.setRequiredArgs(1);
                break;
            }
            if (TpiQ* other = qOf(item)) {
                copyValue(other, *this, true);
            } else if (!isHostObject(item) && !e.isUnicode(item) && e.numberAsExtended(item, x)) {
                setUnitTextValue(*this, u"", x, error);
            } else {
                e.api.PyErr_Clear();
                if (!e.unicodeToWide(item, text) || !setQuantityText(*this, text)) e.setWrongArgs("");
            }
            break;
        }
    }
}

TpiQ::~TpiQ() {
    setLiveHost(this, false);
    if (cell_ && cell_->pyQRef == reinterpret_cast<TObject*>(this)) cell_->pyQRef = nullptr;
}

void TpiQ::setupType(TpiType& type) {
    type.typeName = "TQ";
    type.docLines = {"Quantity type"};
    type.services.basic = TpiTypeServices::repr | TpiTypeServices::str | TpiTypeServices::getattro |
        TpiTypeServices::setattro | TpiTypeServices::richcompare;
    using S = TpiTypeServices;
    type.services.number = S::nbAdd | S::nbSubtract | S::nbMultiply | S::nbRemainder | S::nbDivmod | S::nbPower |
        S::nbNegative | S::nbPositive | S::nbAbsolute | S::nbBool | S::nbInt | S::nbFloat | S::nbFloorDivide |
        S::nbTrueDivide;
    type.services.inplaceNumber = S::ipAdd | S::ipSubtract | S::ipMultiply | S::ipRemainder | S::ipPower |
        S::ipFloorDivide | S::ipTrueDivide;
    const std::string doc = "Creates a new instance of type TQ";
    type.addConstructor("unit", ctorUnit, doc);
    type.addConstructor("kelvinC", ctorKelvinC, doc);
    type.addConstructor("celsiusC", ctorCelsiusC, doc);
    type.addConstructor("celsiusK", ctorCelsiusK, doc);
    type.addConstructor("newQ", ctorNewQ, doc);
    static const char* const names[] = {"Q.hasNum", "Q.dNum", "Q.sUnitMode"};
    type.addGetSet("hasNum", getHasNum, setProtectedAttr, "Q.hasNum", const_cast<char*>(names[0]));
    type.addGetSet("sNum", getSNum, setSNum, "Q.sNum");
    type.addGetSet("dNum", getDNum, setProtectedAttr, "Q.dNum", const_cast<char*>(names[1]));
    type.addGetSet("sUnitMode", getSUnitMode, setProtectedAttr, "Q.sUnitMode", const_cast<char*>(names[2]));
    type.addGetSet("dNumFracLen", getDNumFracLen, setDNumFracLen, "Q.dNumFracLen");
    type.addGetSet("unitVisible", getUnitVisible, setUnitVisible, "Q.unitVisible");
    type.addGetSet("dUnitMode", getDUnitMode, setDUnitMode, "Q.dUnitMode");
    type.addGetSet("dNumEMode", getDNumEMode, setDNumEMode, "Q.dNumEMode");
    type.addGetSet("moneySym", getMoneySym, setMoneySym, "Q.moneySym");
    type.addGetSet("unitPos", getUnitPos, setUnitPos, "Q.unitPos");
    type.addGetSet("text", getText, setText, "Q.text");
}

void TpiQ::registerMethods(TpiType& type) {
    type.addMethodWithKeywords("set", reinterpret_cast<void*>(methodSet), "Q.set( number, units)");
    type.addMethodWithKeywords("loadBy", reinterpret_cast<void*>(methodLoadBy), "Q.loadBy( number, units)");
    type.addMethod("getNumBy", methodGetNumBy, "Q.getNumBy( units)");
    type.addMethod("getTextBy", methodGetTextBy, "Q.getTextBy( units)");
    type.addMethod("setDNumFE", methodSetDNumFE, "Q.setDNumFE( fracLen, EMode)");
    type.addMethod("getForexPrice", methodGetForexPrice, "Q.getForexPrice( baseCurrencyUnitText, unitPrice)");
    type.addMethodWithKeywords("setTextColor", reinterpret_cast<void*>(methodSetTextColor), "Q.setTextColor( r, g, b)");
    type.addMethodWithKeywords("add_text", reinterpret_cast<void*>(methodAddText), "Q.add_text( )");
    type.addMethodWithKeywords("add_line", reinterpret_cast<void*>(methodAddLine), "Q.add_line( )");
    type.addMethodWithKeywords("add_lines", reinterpret_cast<void*>(methodAddLines), "Q.add_lines( )");
    type.addMethod("applyRound", methodApplyRound, "Q.applyRound()");
    type.addMethod("applyTrunc", methodApplyTrunc, "Q.applyTrunc()");
    type.addMethod("applyFloor", methodApplyFloor, "Q.applyFloor()");
    type.addMethod("applyCeil", methodApplyCeil, "Q.applyCeil()");
    registerQuantityNavigation(type);
}

void TpiQ::bindToQuantity(TvxQ& docQ) {
    own_.reset();
    cell_ = nullptr;
    bound_ = &docQ;
}

void TpiQ::bindToCell(TosGridCell& cell) {
    own_.reset();
    bound_ = nullptr;
    cell_ = &cell;
}

TvxQ* TpiQ::q() const {
    if (bound_) return bound_;
    if (cell_) {
        T2obj* content = cell_->contentObj();
        return content ? dynamic_cast<TvxQ*>(content->quantity.get()) : nullptr;
    }
    return own_.get();
}

TvxQ& TpiQ::ensureQ() {
    if (TvxQ* existing = q()) {
        if (cell_) bound_ = existing;
        return *existing;
    }
    if (cell_) {
        // The empty cell gets an item, whose text is the quantity from now on.
        cell_->putNewItem(u"");
        if (TvxQ* made = q()) {
            bound_ = made;
            return *made;
        }
    }
    own_ = std::make_unique<TvxQ>(nullptr);
    return *own_;
}

bool TpiQ::hasNumber() const {
    TvxQ* vq = q();
    if (!vq) return false;
    // A doc's text may have been typed since: its number is read from it first.
    if (vq != own_.get() && !vq->hasNumber()) vq->ensureParsed();
    return vq->hasNumber();
}

long double TpiQ::value() const {
    TvxQ* vq = q();
    return vq && vq->value ? vq->value->value() : 0;
}

long double TpiQ::displayValue() const {
    TvxQ* vq = q();
    return vq && vq->value ? vq->format->toVisible(vq->value->value()) : 0;
}

Tfnu* TpiQ::unitFormat() const {
    TvxQ* vq = q();
    return vq ? vq->format->fnu() : nullptr;
}

std::unique_ptr<Tfnu> TpiQ::unitFormatCopy() const {
    Tfnu* f = unitFormat();
    return f ? f->clone() : nullptr;
}

bool TpiQ::isDimensionless() const {
    if (!hasNumber()) return false;
    Tfnu* f = unitFormat();
    return !f || f->isDimensionless();
}

bool TpiQ::hasDimension() const {
    Tfnu* f = unitFormat();
    return f && !f->isDimensionless();
}

bool TpiQ::hasUnitScale() const {
    Tfnu* f = unitFormat();
    if (!f) return false;
    const uint16_t t = f->qtype();
    return !f->isDimensionless() || t == 17 || t == 18 || t == qt::Angle || t == qt::SolidAngle;
}

bool TpiQ::isCompatible(const TpiQ& other) const {
    if (hasDimension())
        return (other.hasNumber() && Tfnu::compatible(unitFormat(), other.unitFormat())) ||
            (other.isDimensionless() && other.value() == 0);
    if (other.isDimensionless()) return hasNumber();
    return hasNumber() && value() == 0 && other.hasNumber();
}

void TpiQ::setValue(long double x) {
    TvxQ& vq = ensureQ();
    if (!isNumberQType(vq.format->formatId())) vq.format->takeFnu(Tfnu::createNumber());
    vq.setRawValue(x);
    notifyChange(true, true);
}

void TpiQ::storeValue(long double x) { ensureQ().setRawValue(x); }

void TpiQ::setDisplayValue(long double x) {
    TvxQ& vq = ensureQ();
    if (!isNumberQType(vq.format->formatId())) vq.format->takeFnu(Tfnu::createNumber());
    vq.setValue(x);
    notifyChange(true, true);
}

void TpiQ::setFormatAndValue(std::unique_ptr<Tfnu> format, long double x) {
    TvxQ& vq = ensureQ();
    vq.format->takeFnu(format ? std::move(format) : Tfnu::createNumber());
    vq.setRawValue(x);
    notifyChange(true, true);
}

void TpiQ::setAngle(long double x) {
    Tfnu* f = unitFormat();
    if (f && f->qtype() == qt::Angle)
        setValue(x);
    else
        setTypedValue(qt::Angle, x);
}

void TpiQ::setTypedValue(uint16_t code, long double x) { setFormatAndValue(Tfnu::createForType(int16_t(code)), x); }

namespace {

bool isPowerDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// A letter of a unit symbol (µ, °, Å and the like count too); an "e" or "E" right after a digit is
// the number's exponent.
bool startsUnit(const std::u16string& text, size_t i) {
    const char16_t ch = text[i];
    const bool letter = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch >= 0xB0;
    if (!letter) return false;
    return !((ch == u'e' || ch == u'E') && i > 0 && isPowerDigit(text[i - 1]));
}

// The spans [start, end) of the unit powers in a value text: the digits (with a sign and a
// fraction) right after a unit symbol or a closing parenthesis, as in "kg m2/s2".
std::vector<std::pair<size_t, size_t>> unitPowerSpans(const std::u16string& text) {
    std::vector<std::pair<size_t, size_t>> spans;
    bool inUnit = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!inUnit) {
            inUnit = startsUnit(text, i);
            continue;
        }
        const char16_t before = text[i - 1];
        if (!(startsUnit(text, i - 1) || before == u')')) continue;
        size_t end = i;
        if (end < text.size() && (text[end] == u'-' || text[end] == u'\u2212')) ++end;
        const size_t digits = end;
        while (end < text.size() && isPowerDigit(text[end])) ++end;
        if (end == digits) continue;
        if (end + 1 < text.size() && (text[end] == u'.' || text[end] == u',') && isPowerDigit(text[end + 1]))
            for (++end; end < text.size() && isPowerDigit(text[end]);) ++end;
        spans.emplace_back(i, end);
        i = end - 1;
    }
    return spans;
}

}  // namespace

void raiseUnitPowers(TvxQ& q) {
    if (q.mode != 1 || !q.richText || q.richText->lineCount() != 1) return;
    TQLine* line = q.richText->line(0);
    const std::u16string text = line->chars;
    const auto spans = unitPowerSpans(text);
    if (spans.empty() || line->runs.count() == 0) return;
    std::unique_ptr<TvxFont> normal = line->runs.run(0)->clone();
    if (normal->baselineShiftKind() != 0) return;
    std::unique_ptr<TvxFont> raised = normal->clone();
    raised->setBaselineShift(TvxFont::superscriptShift, true);
    q.richText->clearLines();
    size_t at = 0;
    for (const auto& [start, end] : spans) {
        if (start > at) q.richText->appendToLastLine(text.substr(at, start - at), normal.get());
        q.richText->appendToLastLine(text.substr(start, end - start), raised.get());
        at = end;
    }
    if (at < text.size()) q.richText->appendToLastLine(text.substr(at), normal.get());
    q.boxChanged = 1;
}

void TpiQ::notifyChange(bool valueChanged, bool layoutChanged) {
    if (!bound_) return;
    if (valueChanged && bound_->updateValueText(false, true)) raiseUnitPowers(*bound_);
    if (layoutChanged) {
        bound_->invalidateText(true);
        bound_->updateSize();
    }
}

std::u16string TpiQ::reprText() const {
    TvxQ* vq = q();
    if (!vq) return u"empty Q";
    if (!hasNumber()) return vq->plainText();
    Tfnu* f = unitFormat();
    const bool full = prtQDigits;
    if (f && (f->unitHidden() || full)) {
        auto copy = f->clone();
        copy->setUnitHidden(false);
        if (full) copy->setFractionDigits(18);
        TvnuText t;
        copy->valueText(t, value());
        return t.text;
    }
    return vq->formatValue(true, value()).text;
}

PyObject* TpiQ::repr() { return pyEngine().wideToPython(reprText()); }

// The switch follows the system's setting from the moment the settings are read.
bool prtQDigits = false;

namespace {
const bool prtQDigitsFollowsSettings = (setPrtQDigitsHook([](bool on) { prtQDigits = on; }), true);
}  // namespace

// ---- helpers for other parts ----------------------------------------------------------------------

namespace {
std::unordered_set<const void*>& liveHosts() {
    static std::unordered_set<const void*> set;
    return set;
}
}  // namespace

bool isLiveHost(const void* host) { return host && liveHosts().count(host) > 0; }

void setLiveHost(const void* host, bool alive) {
    if (alive)
        liveHosts().insert(host);
    else
        liveHosts().erase(host);
}

TpiQ* qOf(PyObject* obj) { return obj ? hostAs<TpiQ>(obj) : nullptr; }

bool isQuantityWithNumber(PyObject* obj) {
    TpiQ* q = qOf(obj);
    return q && q->hasNumber();
}

TpiType* quantityTypeOf(TpiEngine& engine) {
    if (!engine.quantityType) engine.quantityType = engine.trevixModule()->findOrAddType(hostClassOf<TpiQ>());
    return engine.quantityType;
}

PyObject* newQuantityObject(std::unique_ptr<Tfnu> format, long double value, int32_t tag) {
    TpiEngine& e = pyEngine();
    TpiType* type = quantityTypeOf(e);
    auto* q = type ? dynamic_cast<TpiQ*>(type->createObject(tag)) : nullptr;
    if (!q) return nullptr;
    q->setFormatAndValue(std::move(format), value);
    return pyObjectOf(q);
}

PyObject* newQuantity(std::unique_ptr<Tfnu> format, long double value) {
    TpiEngine& e = pyEngine();
    if (!format && e.holder) return e.floatFromExtended(value, false);
    return newQuantityObject(std::move(format), value);
}

bool powerStatusOk(uint8_t status) {
    TpiEngine& e = pyEngine();
    switch (status) {
        case 0:
        case 1: return true;
        case 2: e.setError(*e.api.PyExc_ArithmeticError, "Complex result unsupported"); return false;
        case 3: e.setError(*e.api.PyExc_ZeroDivisionError, "0.0 cannot be raised to a negative power"); return false;
        case 4: e.setError(*e.api.PyExc_OverflowError, "Underflow"); return false;
        case 5: e.setError(*e.api.PyExc_OverflowError, "Overflow"); return false;
        default: e.setNoResult(""); return false;
    }
}

void registerQuantityModule(TpiEngine& engine) {
    TpiModule* trevix = engine.trevixModule();
    engine.quantityType = trevix->findOrAddType(hostClassOf<TpiQ>());
    registerMathFuncs(*trevix);
    registerConstants(*trevix);
}

}  // namespace trevix
