// Feeds arbitrary bytes to the unit-text parser, the number scanner and the stream readers of
// quantity formats, and checks what callers rely on: a rejected text leaves a plain number; an
// accepted text whose unit text reads back gives the same dimensions and factor; formats and
// value formats read from any bytes write and read back to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxValueFormat.h"

using namespace trevix;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool sameFactor(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    if (a == b) return true;
    return std::fabs(a - b) <= 1e-12L * std::fmax(std::fabs(a), std::fabs(b));
}

std::string bytesOf(TvxFile& f) {
    TMemoryStream* m = f.memoryStream();
    return std::string(reinterpret_cast<const char*>(m->memory()), size_t(m->byteCount()));
}

std::unique_ptr<TvxFile> over(const uint8_t* data, size_t size) {
    auto f = TvxFile::createMemory();
    if (size) f->writeBuf(data, int32_t(size));
    f->rewind();
    return f;
}

void fuzzText(const std::u16string& text, uint8_t mode) {
    auto f = Tfnu::createNumber();
    const int32_t r = f->parseUnitText(qt::Number, text, mode);
    std::string msg;
    unitParseMessage(r, msg);
    if (!unitParseOk(r)) {
        check(f->isDimensionless() && f->factorExponent() == 0 && f->qtype() == qt::Number);
        return;
    }
    check(msg.empty());
    std::u16string own;
    f->unitText(true, own);
    auto g = Tfnu::createNumber();
    if (unitParseOk(g->parseUnitText(qt::Number, own, mode))) {
        check(dimsEqual(f->exponents(), g->exponents()));
        check(sameFactor(f->ownFactor(), g->ownFactor()));
    }
    TvnuText t;
    f->valueText(t, 1.5L);
    f->fromVisible(f->toVisible(2.0L));
    TnumScan s;
    for (size_t i = 0; i < text.size(); ++i) scanNumber(text, int(i), s);
}

void fuzzStream(const uint8_t* data, size_t size) {
    {
        auto in = over(data, size);
        Tfnu f;
        f.read(*in, true);
        auto out = TvxFile::createMemory();
        f.write(*out, true);
        const std::string first = bytesOf(*out);
        out->rewind();
        Tfnu g;
        g.read(*out, true);
        auto again = TvxFile::createMemory();
        g.write(*again, true);
        check(bytesOf(*again) == first);
        TvnuText t;
        g.valueText(t, 3.25L);
    }
    {
        auto in = over(data, size);
        TvxValueFormat v;
        v.read(*in);
        auto out = TvxFile::createMemory();
        v.write(*out);
        const std::string first = bytesOf(*out);
        out->rewind();
        TvxValueFormat w;
        w.read(*out);
        auto again = TvxFile::createMemory();
        w.write(*again);
        check(bytesOf(*again) == first);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = (initQuantityModule(), true);
    (void)init;
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;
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
        static const char16_t alphabet[] = u"mgsAKLNJWCVFSTHPaklxdhcnpfEMGYZyz0123456789/*() %$\u00B7\u00B0\u00B5"
                                           u"\u03A9\u03BC\u2030\u20AC\u00A3\u00A5\u2009\u2212URDSOlryqtuiev.,+-e";
        const size_t n = sizeof(alphabet) / sizeof(alphabet[0]) - 1;
        for (size_t i = 0; i < size; ++i) text.push_back(alphabet[data[i] % n]);
    }
    fuzzText(text, selector & 1);
    return 0;
}
