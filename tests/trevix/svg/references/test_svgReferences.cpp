// Other people's SVG files drawn by the reader beside reference pictures: the reference tests of
// librsvg2-tests with the pictures they ship, and a fixed sample of Debian's clip art beside
// rsvg-convert's pictures of it. Both print how many match and name those that do not; a share
// below the floor fails, an exact count does not.
//
// TREVIX_SVG_REFERENCE_FOLDER=folder takes the NAME.svg and NAME-ref.png pairs of another folder
// in place of librsvg's, TREVIX_SVG_REFERENCE_ONLY=text limits a run to the files whose name holds the text, and
// TREVIX_SVG_REFERENCE_KEEP=folder keeps the pictures drawn there, for looking at a difference.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "svgReferenceRun.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxD2d.h"
#include "trevix/gdi/vxBlend.h"

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

const fs::path librsvgReftests = "/usr/libexec/installed-tests/RSVG/fixtures/reftests";
const fs::path clipArt = "/usr/share/openclipart/svg";

std::string envOr(const char* name, const std::string& otherwise) {
    const char* v = std::getenv(name);
    return v && *v ? v : otherwise;
}

// One worker a core this process may run on (a CI runner's two, not the host's count), at most 8.
int workerCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = ::sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 8);
}

std::vector<TreferenceCase> selected(std::vector<TreferenceCase> cases) {
    const std::string only = envOr("TREVIX_SVG_REFERENCE_ONLY", "");
    if (!only.empty())
        std::erase_if(cases, [&](const TreferenceCase& c) { return c.name.find(only) == std::string::npos; });
    std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return cases;
}

// The references of a user language are named for it ("system-language-de"); a user of that
// language sees them so.
std::string languageOf(const fs::path& svg) {
    const std::string stem = svg.stem().string(), prefix = "system-language-";
    if (stem.size() != prefix.size() + 2 || stem.compare(0, prefix.size(), prefix) != 0) return "";
    return stem.substr(prefix.size());
}

// Prints the count and the files that differ; the number that match.
size_t report(const std::vector<TreferenceCase>& cases, const std::vector<TreferenceResult>& results) {
    size_t matched = 0;
    for (const TreferenceResult& r : results) matched += r.matched ? 1 : 0;
    std::printf("%zu of %zu match\n", matched, results.size());
    for (const TreferenceResult& r : results)
        if (!r.matched)
            std::printf("  differs: %s (%.1f %% of pixels)%s%s\n", r.name.c_str(), r.differing * 100,
                        r.problem.empty() ? "" : ": ", r.problem.c_str());
    const std::string keep = envOr("TREVIX_SVG_REFERENCE_KEEP", "");
    if (!keep.empty()) {
        fs::create_directories(keep);
        for (const TreferenceCase& c : cases) {
            std::string flat = c.name;
            std::replace(flat.begin(), flat.end(), '/', '_');
            compareWithReference(c, keep + "/" + flat + ".png");
            fs::copy_file(c.pngPath, keep + "/" + flat + ".ref.png", fs::copy_options::overwrite_existing);
        }
    }
    std::fflush(stdout);
    return matched;
}

class TsvgReferences : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("trevixSvgFonts" + std::to_string(::getpid()));
        useRobotoOnly(scratch.string());
        // What the program's start-up makes ready before a doc draws its first picture.
        initBlendUnit();
        initCanvasTables();
        initD2d();
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

}  // namespace

TEST_F(TsvgReferences, LibrsvgReferenceTests) {
    const fs::path rsvgReftests = envOr("TREVIX_SVG_REFERENCE_FOLDER", librsvgReftests.string());
    ASSERT_TRUE(fs::is_directory(rsvgReftests)) << "librsvg2-tests is missing (scripts/deps)";
    std::vector<TreferenceCase> cases;
    for (const auto& entry : fs::recursive_directory_iterator(rsvgReftests)) {
        const std::string path = entry.path().string();
        const std::string suffix = "-ref.png";
        if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // A few documents are named "ignore-NAME.svg" beside "NAME-ref.png" (the package's own
        // run skips them); they are drawn all the same. A reference without any document counts
        // as not matching.
        const fs::path svg = path.substr(0, path.size() - suffix.size()) + ".svg";
        const fs::path ignored = svg.parent_path() / ("ignore-" + svg.filename().string());
        const fs::path document = !fs::exists(svg) && fs::exists(ignored) ? ignored : svg;
        cases.push_back({fs::relative(svg, rsvgReftests).string(), document.string(), path, true, languageOf(svg)});
    }
    const bool all = envOr("TREVIX_SVG_REFERENCE_ONLY", "").empty() && rsvgReftests == librsvgReftests;
    if (all) {
        ASSERT_GE(cases.size(), 723u);
    }
    cases = selected(std::move(cases));
    const size_t matched = report(cases, compareWithReferences(cases, workerCount()));
    if (all) {
        EXPECT_GE(matched, 691u);
    }
}

TEST_F(TsvgReferences, ClipArtLikeRsvgConvert) {
    ASSERT_TRUE(fs::is_directory(clipArt)) << "openclipart-svg is missing (scripts/deps)";
    ASSERT_TRUE(fs::exists("/usr/bin/rsvg-convert")) << "rsvg-convert is missing (scripts/deps)";
    std::ifstream list(std::string(TREVIX_TEST_DATA) + "/clipArtSample.txt");
    std::vector<TreferenceCase> cases;
    const fs::path pictures = scratch / "rsvg";
    fs::create_directories(pictures);
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::string flat = line;
        std::replace(flat.begin(), flat.end(), '/', '_');
        cases.push_back({line, (clipArt / line).string(), (pictures / (flat + ".png")).string(), false, ""});
    }
    const bool all = envOr("TREVIX_SVG_REFERENCE_ONLY", "").empty();
    if (all) {
        ASSERT_GE(cases.size(), 200u);
    }
    cases = selected(std::move(cases));
    const auto rsvgConvert = [](const TreferenceCase& c) {
        const std::string command = "/usr/bin/rsvg-convert -o '" + c.pngPath + "' '" + c.svgPath + "' 2>/dev/null";
        return std::system(command.c_str()) == 0 && fs::exists(c.pngPath);
    };
    const size_t matched = report(cases, compareWithReferences(cases, workerCount(), rsvgConvert));
    if (all) {
        EXPECT_GE(double(matched), 0.98 * double(cases.size()));
    }
}

}  // namespace trevix::testing
