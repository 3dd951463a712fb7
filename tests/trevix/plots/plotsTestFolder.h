// A folder of its own for one test's files, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace trevix::testing {

class TtestFolder {
public:
    explicit TtestFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~TtestFolder() { std::filesystem::remove_all(path); }
    TtestFolder(const TtestFolder&) = delete;
    TtestFolder& operator=(const TtestFolder&) = delete;

    // The file's full name after writing the bytes into it.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = (path / name).string();
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::string file(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;
};

}  // namespace trevix::testing
