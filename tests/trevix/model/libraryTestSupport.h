// Fixtures of the document library's upkeep tests: libraries of saved docs, the bytes of their
// files and the rows of the documents index.
#pragma once

#include "modelTestSupport.h"

#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/foundation/vxUsedFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace trevix::testing {

inline std::string docIdOf(int n) {
    const std::string digits = std::to_string(n);
    return "D" + std::string(35 - digits.size(), '0') + digits;
}

// Doc files alike but for the index row that a library gives the doc.
inline std::string withoutRow(std::string bytes) {
    constexpr size_t rowOffset = 53;  // magic, version, offset, access, reserved, id, edit mode
    if (bytes.size() >= rowOffset + 4) bytes.replace(rowOffset, 4, 4, '\0');
    return bytes;
}

// How many message boxes showed the text.
inline size_t boxCount(const TtestFrame& frame, const std::string& text) {
    return static_cast<size_t>(
        std::count_if(frame.boxes.begin(), frame.boxes.end(), [&](const TmsgRecord& b) { return b.text == text; }));
}

// A shape that uses an image leaf (kept in its own record, as the kinds with pictures do), and
// may use a bitmap of the icon library and one of the texture library, as a symbol and a
// textured fill do.
class TleafShape : public TtestShape {
public:
    std::string leaf;
    std::string icon;
    std::string texture;
    int32_t u_classid() override { return classId::ellipse; }
    std::unique_ptr<Tdim> u_createCopy() override { return copyAs<TleafShape>(); }
    void readOwn(TvxFile& f) override {
        TtestShape::readOwn(f);
        f.readString(leaf);
        f.readString(icon);
        f.readString(texture);
    }
    void writeOwn(TvxFile& f) override {
        TtestShape::writeOwn(f);
        f.writeString(leaf);
        f.writeString(icon);
        f.writeString(texture);
    }
    void copyOwn(T2obj& other) override {
        TtestShape::copyOwn(other);
        auto& o = static_cast<TleafShape&>(other);
        o.leaf = leaf;
        o.icon = icon;
        o.texture = texture;
    }
    void addObjectFiles(std::vector<std::string>& names) const override {
        if (!leaf.empty()) names.push_back(leaf);
    }
    void collectUsedFiles(TusedFiles& set) override {
        TtestShape::collectUsedFiles(set);
        if (!set.collectBitmaps) return;
        if (!icon.empty()) set.iconBitmaps.add(icon + ".bmp");
        if (!texture.empty()) set.textureBitmaps.add(texture + ".bmp");
    }
};

// A started library whose docs are saved with the stand-ins.
class TlibraryHome : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        registerObjectClass(classId::ellipse, [] { return std::make_unique<TleafShape>(); });
    }
    void TearDown() override {
        TmodelHome::TearDown();
        registerObjectClass(classId::ellipse, {});
    }

    // Saves a library doc with one shape (using the leaf when one is given) and releases it.
    std::string saveDoc(const std::string& id, int32_t domain = 1, const std::string& leaf = {}) {
        auto doc = std::make_unique<Tfocus>();
        doc->id = id;
        doc->initNew(nullptr, {});
        doc->setDomain(domain);
        if (doc->title) doc->title->setWideText(u"Doc " + unicodeCharsToWide(utf8ToUnicodeChars(id)), nullptr);
        if (leaf.empty()) {
            doc->addObject(new TtestShape());
        } else {
            auto* shape = new TleafShape();
            shape->leaf = leaf;
            doc->addObject(shape);
        }
        storeInLibrary(std::move(doc));
        return id;
    }
    // Gives the doc to the library, writes its file and lets the library close it.
    void storeInLibrary(std::unique_ptr<Tfocus> doc) {
        Tfocus* raw = doc.get();
        library().adoptDoc(std::move(doc));
        writeAndRelease(raw);
    }
    // Writes the file of a doc the library holds and lets the library close it.
    void writeAndRelease(Tfocus* doc) {
        doc->materializeFile();
        doc->save();
        library().releaseDoc(doc, false);
    }
    std::vector<std::string> saveDocs(int count, int32_t domain = 1) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) ids.push_back(saveDoc(docIdOf(i), domain));
        return ids;
    }

    std::string listPath() const { return userDir() + "LibFocs/fcs.vx"; }
    std::string docFile(const std::string& id) const { return vx->resolveDocPath(vx->libDocPath(id)); }
    // The bytes of every doc file of the library, by name.
    std::map<std::string, std::string> docFiles() const {
        std::map<std::string, std::string> files;
        for (int n = 1; n <= Tvx::libraryFolderCount; ++n) {
            const std::filesystem::path folder = userDir() + "LibFocs" + (n > 1 ? std::to_string(n) : "");
            if (!std::filesystem::exists(folder)) continue;
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().extension() == ".fc") files[e.path().filename().string()] = readBytes(e.path());
        }
        return files;
    }

    TfocRowsFile& index() { return *library().index; }
    // The live rows of the index by slot: id, edit mode, title, link access, domain and mark.
    std::map<int32_t, std::string> rows() {
        std::map<int32_t, std::string> out;
        for (int32_t s = 0; s <= index().lastRow; ++s) {
            if (index().rowIsFree(s)) continue;
            auto r = index().readRow(s);
            out[s] = r->id + "|" + std::to_string(r->editMode) + "|" + unicodeCharsToUtf8(r->title) + "|" +
                std::to_string(r->hasLinkAccess) + "|" + std::to_string(r->domain) + "|" + std::to_string(r->gate);
        }
        return out;
    }

    // Starts the system object again over the same folders.
    Tvx& restart() {
        stopAndDestroy();
        return startTvx();
    }
    // A start that is expected to fail; the system object is gone afterwards.
    void failingStart() {
        vx = new Tvx(frame);
        vx->starting = true;
        EXPECT_FALSE(vx->start());
        delete vx;
        vx = nullptr;
    }

    // A byte of the settings store as the last stop left it; -1 when the key is missing.
    int storedByte(int32_t key) {
        TcfgFile cfg(userDir() + "cfg/cfg.vx");
        uint8_t b = 0;
        const int value = cfg.getByte(key, b) ? b : -1;
        cfg.close();
        return value;
    }
    std::string logText() const { return readBytes(userDir() + "log.dat"); }
};

}  // namespace trevix::testing
