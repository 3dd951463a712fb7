// A fresh folder below the system's temp folder for one test, removed with everything in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

namespace trevix::testing {

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "trevix-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing "/".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

    // Writes a file below the folder, creating its parent folders.
    void write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = path_ + name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Writes each file (a name and its bytes).
    void write(std::initializer_list<std::pair<std::string, std::string>> files) const {
        for (const auto& [name, bytes] : files) write(name, bytes);
    }
    std::string read(const std::string& name) const { return readFile(path_ + name); }
    // Each file holds its bytes; a failure names the file.
    void expectFiles(std::initializer_list<std::pair<std::string, std::string>> files) const {
        for (const auto& [name, bytes] : files) EXPECT_EQ(read(name), bytes) << name;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ + name); }

    static std::string readFile(const std::string& full) {
        std::ifstream in(full, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

}  // namespace trevix::testing
