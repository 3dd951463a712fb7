// The engine log of a test program, started once on a memory stream; a capture reads what was
// written after it was made.
#pragma once
#include <string>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorStreams.h"

class LogCapture {
public:
    // A test fixture that resets the module state turns the log off; it goes back on here.
    LogCapture() : start_(stream().size()) {
        if (!vorx::isLogEnabled()) vorx::startLog(&stream());
        start_ = stream().size();
    }
    std::string text() {
        auto& s = stream();
        return std::string(reinterpret_cast<char*>(s.memory()) + start_, static_cast<size_t>(s.size() - start_));
    }

private:
    static vorx::TMemoryStream& stream() {
        static vorx::TMemoryStream s;
        static const bool started = (vorx::startLog(&s), true);
        (void)started;
        return s;
    }
    int64_t start_;
};
