// The unit-text parser and value-to-text conversion on a few hundred unit texts, beside UDUNITS-2
// parsing the same texts where it understands them. BM_ParseRatio reports the ratio of the two
// parse rates on the texts both accept (above 1: Trevix parses faster).
#include <benchmark/benchmark.h>
#include <udunits2.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "trevix/foundation/vxUnicode.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQUnit.h"

using namespace trevix;

namespace {

// A few hundred texts: every symbol with several prefixes and powers, and compounds.
std::vector<std::u16string> unitTexts() {
    const std::u16string symbols[] = {u"m", u"g",  u"s",  u"A",  u"K",  u"mol",    u"cd", u"N",   u"Pa",
                                      u"J", u"W",  u"C",  u"V",  u"F",  u"\u03A9", u"S",  u"Wb",  u"T",
                                      u"H", u"Hz", u"Bq", u"Gy", u"Sv", u"kat",    u"L",  u"rad", u"Wh"};
    const std::u16string prefixes[] = {u"", u"k", u"m", u"M", u"\u00B5", u"n", u"G", u"c"};
    std::vector<std::u16string> texts;
    for (const auto& s : symbols)
        for (const auto& p : prefixes) texts.push_back(p + s);
    const std::u16string compounds[] = {
        u"m/s",    u"m/s2",    u"km/h",  u"kg m2",   u"kg/m3", u"N m",       u"J/(kg K)",  u"W/(m2 K)",  u"W/(m K)",
        u"mol/L",  u"mmol/L",  u"mg/kg", u"kN m",    u"kWh",   u"MWh",       u"EUR/kWh",   u"m3/s",      u"L/min",
        u"rad/s",  u"rad/s2",  u"1/s",   u"/s",      u"cd/m2", u"lm",        u"lx",        u"V/m",       u"A/m",
        u"A/m2",   u"C/m2",    u"C/m3",  u"F/m",     u"H/m",   u"J/mol",     u"J/(mol K)", u"Pa s",      u"m2/s",
        u"kg m/s", u"kg m2/s", u"N/m",   u"J/m3",    u"W/m2",  u"mol/kg",    u"kg/mol",    u"m3/kg",     u"m3/mol",
        u"J/K",    u"J/kg",    u"Gy/s",  u"kat/m3",  u"W/sr",  u"W/(m2 sr)", u"mm/s",      u"\u00B5m/m", u"mL/L",
        u"km2",    u"cm3",     u"dm3",   u"ms2",     u"kg/s",  u"t",         u"m s-1",     u"kg.m",      u"furlong",
        u"m/s/s",  u"((m))",   u"m23",   u"\u00B0C", u"K/W",   u"m2 K/W",    u"kWh/m2",    u"MJ/kg",     u"GW",
    };
    for (const auto& c : compounds) texts.push_back(c);
    return texts;
}

struct Fixture {
    std::vector<std::u16string> texts;
    std::vector<std::string> utf8;
    std::vector<std::u16string> common16;  // texts both parsers accept
    std::vector<std::string> common8;
    std::vector<std::unique_ptr<Tfnu>> units;  // the accepted texts as formats
    ut_system* udunits = nullptr;

    Fixture() {
        initQuantityModule();
        ut_set_error_message_handler(ut_ignore);
        udunits = ut_read_xml(nullptr);
        texts = unitTexts();
        for (const auto& t : texts) {
            utf8.push_back(wideToUtf8(t));
            auto f = Tfnu::createNumber();
            const bool ours = unitParseOk(f->parseUnitText(qt::Number, t, 0));
            if (ours) units.push_back(std::move(f));
            ut_unit* u = udunits ? ut_parse(udunits, utf8.back().c_str(), UT_UTF8) : nullptr;
            if (ours && u) {
                common16.push_back(t);
                common8.push_back(utf8.back());
            }
            ut_free(u);
        }
    }
    ~Fixture() { ut_free_system(udunits); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ParseTrevix(benchmark::State& state) {
    Fixture& fx = fixture();
    Tfnu f;
    for (auto _ : state)
        for (const auto& t : fx.texts) benchmark::DoNotOptimize(f.parseUnitText(qt::Number, t, 0));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fx.texts.size()));
    state.counters["texts"] = double(fx.texts.size());
}
BENCHMARK(BM_ParseTrevix);

void BM_ParseUdunits(benchmark::State& state) {
    Fixture& fx = fixture();
    if (!fx.udunits) {
        state.SkipWithError("UDUNITS-2 database not found");
        return;
    }
    for (auto _ : state)
        for (const auto& t : fx.utf8) ut_free(ut_parse(fx.udunits, t.c_str(), UT_UTF8));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fx.utf8.size()));
}
BENCHMARK(BM_ParseUdunits);

// Both parsers on the texts both understand, timed in the same pass.
void BM_ParseRatio(benchmark::State& state) {
    Fixture& fx = fixture();
    if (!fx.udunits || fx.common16.empty()) {
        state.SkipWithError("no common texts");
        return;
    }
    using clock = std::chrono::steady_clock;
    clock::duration ours{}, theirs{};
    Tfnu f;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (const auto& t : fx.common16) benchmark::DoNotOptimize(f.parseUnitText(qt::Number, t, 0));
        const auto t1 = clock::now();
        for (const auto& t : fx.common8) ut_free(ut_parse(fx.udunits, t.c_str(), UT_UTF8));
        const auto t2 = clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["common"] = double(fx.common16.size());
    state.counters["ratio"] = double(theirs.count()) / double(ours.count() ? ours.count() : 1);
}
BENCHMARK(BM_ParseRatio);

void BM_ValueText(benchmark::State& state) {
    Fixture& fx = fixture();
    TvnuText t;
    long double x = 1234.5678L;
    for (auto _ : state)
        for (auto& u : fx.units) {
            u->valueText(t, x);
            benchmark::DoNotOptimize(t.text.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fx.units.size()));
}
BENCHMARK(BM_ValueText);

void BM_UnitText(benchmark::State& state) {
    Fixture& fx = fixture();
    std::u16string s;
    for (auto _ : state)
        for (auto& u : fx.units) {
            u->unitText(true, s);
            benchmark::DoNotOptimize(s.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fx.units.size()));
}
BENCHMARK(BM_UnitText);

}  // namespace
