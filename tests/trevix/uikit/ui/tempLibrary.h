// A library of the tests in a temporary folder: <folder>/<library>/, its folders each with a list
// file.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace trevix {

struct TtempLibrary {
    QTemporaryDir dir;
    const std::string base;

    explicit TtempLibrary(const char* library) : base(dir.path().toStdString() + "/" + library + "/") {}

    // Makes the folder below the library and writes its list file; the answer is the folder's path.
    std::string folder(const char* name, const char* file, const std::string& lines) const {
        const std::string path = base + name + "/";
        QDir().mkpath(QString::fromStdString(path));
        std::ofstream(path + file) << lines;
        return path;
    }
};

}  // namespace trevix
