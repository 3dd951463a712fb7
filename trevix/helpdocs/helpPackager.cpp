// Makes the program's help package from the help topics in the tree, at build time: each topic
// file becomes an official doc of the help domain (the first one is the help doc that "Basic
// Help" shows), and the program's own package export packs them. It works in a throw-away home
// of its own and leaves nothing behind but the package.
//
// A topic file: the first line is the doc's title, every further line a paragraph.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "trevix/core/vxHeadlessFrame.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {
namespace {

namespace fs = std::filesystem;

struct Ttopic {
    std::string title;
    std::vector<std::string> paragraphs;
};

Ttopic readTopic(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    Ttopic topic;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (topic.title.empty())
            topic.title = line;
        else
            topic.paragraphs.push_back(line);
    }
    if (topic.title.empty()) throw std::runtime_error(path + " has no title");
    return topic;
}

// Breaks a paragraph into lines of at most width characters at spaces (a longer word stands
// alone on its line).
std::u16string wrapped(const std::string& paragraph, size_t width) {
    const std::u16string text = unicodeCharsToWide(utf8ToUnicodeChars(paragraph));
    std::u16string out, line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(u' ', i);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string word = text.substr(i, end - i);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + u'\n';
            line.clear();
        }
        if (!line.empty()) line += u' ';
        line += word;
        i = end + 1;
    }
    return out + line;
}

// The doc ids of the topics: the help doc's for the first, the same stem with the topic's
// number for the others, so that a new help replaces the docs of the old one.
std::string topicDocId(size_t n) {
    const std::string help = Tvx::fixedHelpDocId;
    if (n == 0) return help;
    char tail[4];
    std::snprintf(tail, sizeof tail, "%03X", unsigned(n));
    return help.substr(0, help.size() - 3) + tail;
}

void saveTopicDoc(TdocLibrary& library, const std::string& id, const Ttopic& topic) {
    auto doc = std::make_unique<Tfocus>();
    doc->id = id;
    doc->initNew(nullptr, {});
    doc->setDomain(TfocRowsFile::helpDomain);
    if (doc->title) doc->title->setWideText(unicodeCharsToWide(utf8ToUnicodeChars(topic.title)), nullptr);
    constexpr double margin = 600, gap = 300;  // doc units
    double top = -margin;
    for (const std::string& paragraph : topic.paragraphs) {
        std::unique_ptr<Tbitem> owned = Tbitem::createWithWideText(wrapped(paragraph, 76), vx->defaultFont(), false);
        Tbitem* item = owned.release();
        doc->addObject(item);
        item->boxChanged = 1;
        item->recalc();
        item->moveWithSubsBy(margin - item->left, top - item->top);
        top = item->bottom() - gap;
    }
    doc->updateExtent();
    Tfocus* raw = doc.get();
    library.adoptDoc(std::move(doc));
    raw->materializeFile();
    raw->save();
    library.releaseDoc(raw, false);
}

int run(const std::string& outPackage, const std::vector<std::string>& topicFiles) {
    std::vector<Ttopic> topics;
    for (const std::string& f : topicFiles) topics.push_back(readTopic(f));

    const TthrowAwayHome home("trevix-help");
    const fs::path out = home.root() / "out";
    fs::create_directories(out);

    // Nothing is shown; a stop report fails the build step with what the program said.
    TheadlessFrame frame(TheadlessFrame::ThaltMode::raise, "helpPackager");
    vx = new Tvx(frame);
    vx->starting = true;
    if (!vx->start()) throw std::runtime_error("the library did not start");
    vx->starting = false;
    vx->running = true;
    int32_t result = 0;
    {
        TdocLibrary& library = *TdocLibrary::current();
        // The docs and the package are the official help: author mark "0".
        vx->hasRootAuthor = true;
        TstringListD set;
        set.name = "isHelpDomain";
        for (size_t n = 0; n < topics.size(); ++n) {
            const std::string id = topicDocId(n);
            saveTopicDoc(library, id, topics[n]);
            set.add(id + ".fc");
        }
        result = library.packages().exportPackage(set, out.string() + "/");
        vx->hasRootAuthor = false;
        if (result == 0) fs::copy_file(out / "trevix.cab", outPackage, fs::copy_options::overwrite_existing);
    }
    vx->stop();
    delete vx;
    vx = nullptr;
    if (result != 0) throw std::runtime_error("the package export failed (" + std::to_string(result) + ")");
    return 0;
}

}  // namespace
}  // namespace trevix

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: helpPackager OUT.cab TOPIC.txt...\n");
        return 1;
    }
    trevix::initModules();
    int code = 0;
    try {
        code = trevix::run(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "helpPackager: %s\n", e.what());
        code = 2;
    }
    trevix::doneModules();
    return code;
}
