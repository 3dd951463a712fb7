// Feeds arbitrary bytes to the unit-text parser, the number scanner and the stream readers of
// quantity formats, and checks what callers rely on: a rejected text leaves a plain number; an
// accepted text whose unit text reads back gives the same dimensions and factor; formats and
// value formats read from any bytes write and read back to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzzSupport.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxValueFormat.h"

using namespace trevix;
using trevix::fuzz::bytesOf;
using trevix::fuzz::memoryFileOf;
using trevix::fuzz::require;
using trevix::fuzz::takeSelector;

namespace {

bool sameFactor(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    if (a == b) return true;
    return std::fabs(a - b) <= 1e-12L * std::fmax(std::fabs(a), std::fabs(b));
}

void fuzzText(const std::u16string& text, uint8_t mode) {
    auto f = Tfnu::createNumber();
    const int32_t r = f->parseUnitText(qt::Number, text, mode);
    std::string msg;
    unitParseMessage(r, msg);
    if (!unitParseOk(r)) {
        require(f->isDimensionless() && f->factorExponent() == 0 && f->qtype() == qt::Number);
        return;
    }
    require(msg.empty());
    std::u16string own;
    f->unitText(true, own);
    auto g = Tfnu::createNumber();
    if (unitParseOk(g->parseUnitText(qt::Number, own, mode))) {
        require(dimsEqual(f->exponents(), g->exponents()));
        require(sameFactor(f->ownFactor(), g->ownFactor()));
    }
    TvnuText t;
    f->valueText(t, 1.5L);
    f->fromVisible(f->toVisible(2.0L));
    TnumScan s;
    for (size_t i = 0; i < text.size(); ++i) scanNumber(text, int(i), s);
}

void fuzzStream(const uint8_t* data, size_t size) {
    {
        auto in = memoryFileOf(data, size);
        Tfnu f;
        f.read(*in, true);
        auto out = TvxFile::createMemory();
        f.write(*out, true);
        const std::vector<uint8_t> first = bytesOf(*out);
        out->rewind();
        Tfnu g;
        g.read(*out, true);
        auto again = TvxFile::createMemory();
        g.write(*again, true);
        require(bytesOf(*again) == first);
        TvnuText t;
        g.valueText(t, 3.25L);
    }
    {
        auto in = memoryFileOf(data, size);
        TvxValueFormat v;
        v.read(*in);
        auto out = TvxFile::createMemory();
        v.write(*out);
        const std::vector<uint8_t> first = bytesOf(*out);
        out->rewind();
        TvxValueFormat w;
        w.read(*out);
        auto again = TvxFile::createMemory();
        w.write(*again);
        require(bytesOf(*again) == first);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = (initQuantityModule(), true);
    (void)init;
    if (size == 0) return 0;
    const uint8_t selector = takeSelector(data, size);
    if (selector & 0x80) {
        fuzzStream(data, size);
        return 0;
    }
    std::u16string text;
    if (selector & 0x40) {
        // UTF-16 units.
        for (size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    } else {
        // Bytes mapped onto the characters unit texts are made of, so short inputs reach deep.
        static const char16_t alphabet[] =
            u"mgsAKLNJWCVFSTHPaklxdhcnpfEMGYZyz0123456789/*() %$\u00B7\u00B0\u00B5"
            u"\u03A9\u03BC\u2030\u20AC\u00A3\u00A5\u2009\u2212URDSOlryqtuiev.,+-e";
        const size_t n = sizeof(alphabet) / sizeof(alphabet[0]) - 1;
        for (size_t i = 0; i < size; ++i) text.push_back(alphabet[data[i] % n]);
    }
    fuzzText(text, selector & 1);
    return 0;
}
