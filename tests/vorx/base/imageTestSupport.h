// What the image tests share: a warning collector, small images built from byte lists, and a
// private folder for files that goes with the test.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorImages.h"
#include "vorx/base/qorModule.h"
#include "vorx/base/qorProcess.h"
#include "vorx/base/qorStreams.h"

namespace imagetest {

using namespace vorx;

// A fresh module with every warning collected as "category|message".
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleFinalize();
        applicationProperties()->onWarning.add(warningEvent<&ImageTest::onWarning>(this));
        folder = makePrivateTempFolder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        removePrivateTempFolder(folder);
        moduleFinalize();
    }
    void onWarning(TObject*, const std::string& category, const std::string& message) {
        warnings.push_back(category + "|" + message);
    }
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = folder + name;
        TMemoryStream s;
        s.writeBuffer(bytes.data(), int64_t(bytes.size()));
        s.saveToFile(path);
        return path;
    }

    std::vector<std::string> warnings;
    std::string folder;
};

template <class T>
std::unique_ptr<T> imageOf(int32_t w, int32_t h, const std::vector<uint8_t>& bytes, int32_t d = 1) {
    auto image = std::make_unique<T>(w, h, d);
    EXPECT_EQ(size_t(image->size()), bytes.size());
    if (!bytes.empty()) std::memcpy(image->rawPixels(), bytes.data(), bytes.size());
    return image;
}

inline std::vector<uint8_t> bytesOf(const TBaseImage& image) {
    const uint8_t* p = image.rawPixels();
    return p ? std::vector<uint8_t>(p, p + image.size()) : std::vector<uint8_t>();
}

inline std::string streamText(TMemoryStream& s) {
    return std::string(reinterpret_cast<const char*>(s.memory()), size_t(s.size()));
}

inline std::unique_ptr<TMemoryStream> streamOf(const std::string& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    s->writeBuffer(bytes.data(), int64_t(bytes.size()));
    s->setPosition(0);
    return s;
}

// Little-endian numbers appended to a byte string.
inline void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Folders named like the engine's private temporary folders ("qor" and six characters).
inline int privateTempFolderCount() {
    const char* tmp = std::getenv("TMPDIR");
    int count = 0;
    if (DIR* dir = opendir(tmp && *tmp ? tmp : "/tmp")) {
        while (const dirent* e = readdir(dir))
            if (std::strncmp(e->d_name, "qor", 3) == 0 && std::strlen(e->d_name) == 9) ++count;
        closedir(dir);
    }
    return count;
}

}  // namespace imagetest
