#include "svgReferenceRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "goldenPng.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/image32/img32.h"
#include "trevix/svg/vxSvgImg.h"

namespace trevix::testing {

namespace {

uint32_t premultiplied(Tcolor32 c) {
    const uint32_t a = c >> 24;
    auto channel = [&](int shift) { return ((c >> shift & 0xFF) * a + 127) / 255; };
    return a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

bool differs(Tcolor32 a, Tcolor32 b) {
    const uint32_t p = premultiplied(a), q = premultiplied(b);
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) > 32) return true;
    return false;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TreferenceResult compareWithReference(const TreferenceCase& c, const std::string& keepDrawnAs) {
    TreferenceResult r;
    r.name = c.name;
    Tpicture reference;
    if (!readPng(c.pngPath, reference) || reference.width <= 0 || reference.height <= 0) {
        r.problem = "no reference picture";
        return r;
    }
    const int32_t w = reference.width, h = reference.height;
    Tpicture drawn;
    drawn.width = w;
    drawn.height = h;
    drawn.pixels.assign(size_t(w) * size_t(h), 0);

    if (!std::filesystem::exists(c.svgPath)) {
        r.problem = "no SVG file";
        return r;
    }
    const std::string bytes = readAll(c.svgPath);
    TMemoryStream stream;
    stream.write(bytes.data(), int64_t(bytes.size()));
    stream.setPosition(0);
    TvxSvgImg img;
    img.backgroundFill = 0;  // transparent, as the reference pictures are
    // The picture at its own size where the reference has it (whose size is that rounded); a
    // document without a size fills the reference.
    double dw = 0, dh = 0;
    TvxSvgImg::readSvgSize(stream, dw, dh);
    stream.setPosition(0);
    if (!(dw > 0 && dh > 0 && std::fabs(dw - w) < 1 && std::fabs(dh - h) < 1)) {
        dw = w;
        dh = h;
    } else if (c.centred) {
        // Fitted into the reference with its aspect kept, as librsvg's were drawn.
        const double fit = std::min(double(w) / dw, double(h) / dh);
        dw *= fit;
        dh *= fit;
    }
    if (img.load(stream)) {
        TsvgRenderRequest request;
        request.visibleWidth = request.fullWidth = w;
        request.visibleHeight = request.fullHeight = h;
        request.wholeVisible = true;
        request.matrix[2][0] = c.centred ? double(w) / 2 : dw / 2;
        request.matrix[2][1] = c.centred ? double(h) / 2 : dh / 2;
        request.destRect[0] = -dw / 2;
        request.destRect[1] = -dh / 2;
        request.destRect[2] = dw / 2;
        request.destRect[3] = dh / 2;
        img.render(request);
        if (const TImage32* image = img.image(); image && image->width() == w && image->height() == h)
            drawn.pixels.assign(image->pixels(), image->pixels() + size_t(w) * size_t(h));
    }
    size_t count = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) count += differs(drawn.pixels[i], reference.pixels[i]) ? 1 : 0;
    r.differing = double(count) / double(drawn.pixels.size());
    r.matched = r.differing < 0.02;
    if (!keepDrawnAs.empty()) {
        writePng(keepDrawnAs, drawn);
        Tpicture marks = drawn;
        for (size_t i = 0; i < marks.pixels.size(); ++i)
            marks.pixels[i] = differs(drawn.pixels[i], reference.pixels[i]) ? 0xFFFF0000 : 0x20000000;
        writePng(keepDrawnAs + ".diff.png", marks);
    }
    return r;
}

std::vector<TreferenceResult> compareWithReferences(const std::vector<TreferenceCase>& cases, int workers,
                                                    const TreferenceMaker& maker) {
    std::vector<TreferenceResult> results(cases.size());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("trevixSvgRefs" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The cases of the process's language are shared out among the workers; one drawn for a user
    // of another language gets a process of its own, started with that language.
    std::vector<std::vector<size_t>> jobs;
    std::vector<std::string> languages;
    std::vector<size_t> shared;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].language.empty()) {
            shared.push_back(i);
        } else {
            jobs.push_back({i});
            languages.push_back(cases[i].language);
        }
    }
    workers = std::max(1, std::min<int>(workers, int(shared.size())));
    for (int k = 0; k < workers && !shared.empty(); ++k) {
        jobs.emplace_back();
        languages.emplace_back();
        for (size_t j = size_t(k); j < shared.size(); j += size_t(workers)) jobs.back().push_back(shared[j]);
    }
    std::vector<pid_t> children;
    for (size_t k = 0; k < jobs.size(); ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!languages[k].empty()) ::setenv("LANGUAGE", languages[k].c_str(), 1);
            std::ofstream out(folder / std::to_string(k));
            for (size_t i : jobs[k]) {
                TreferenceResult r;
                if (maker && !std::filesystem::exists(cases[i].pngPath) && !maker(cases[i]))
                    r.problem = "no reference picture";
                else
                    r = compareWithReference(cases[i]);
                out << i << '\t' << r.matched << '\t' << r.differing << '\t' << r.problem << '\n' << std::flush;
            }
            out.close();
            ::_exit(0);
        }
        if (pid > 0) children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        results[i].name = cases[i].name;
        results[i].problem = "the worker stopped before it";
    }
    for (size_t k = 0; k < jobs.size(); ++k) {
        std::ifstream in(folder / std::to_string(k));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            size_t i = 0;
            int matched = 0;
            double differing = 1;
            fields >> i >> matched >> differing;
            if (i >= cases.size()) continue;
            TreferenceResult& r = results[i];
            r.matched = matched != 0;
            r.differing = differing;
            r.problem.clear();
            const size_t tab = line.rfind('\t');
            if (tab != std::string::npos) r.problem = line.substr(tab + 1);
        }
    }
    std::filesystem::remove_all(folder);
    return results;
}

void useRobotoOnly(const std::string& scratchFolder) {
    std::filesystem::create_directories(scratchFolder);
    const std::string conf = scratchFolder + "/fonts.conf";
    std::ofstream(conf) << "<?xml version='1.0'?>\n<!DOCTYPE fontconfig SYSTEM 'fonts.dtd'>\n<fontconfig>\n"
                           "  <dir>/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF</dir>\n"
                           "  <cachedir>" << scratchFolder << "/cache</cachedir>\n</fontconfig>\n";
    ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}

}  // namespace trevix::testing
