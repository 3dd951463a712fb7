// Shared helpers of the XML document tests: fixtures, a scratch folder, a listener that tells
// whether anything tried to connect, and failure texts.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "trevix/convert/xml/xmldom.h"

namespace trevix::xmltest {

inline std::string fixture(const std::string& name) { return std::string(TREVIX_TEST_DATA) + "/fixtures/" + name; }

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A folder of its own, removed with its content.
class TscratchDir {
public:
    TscratchDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "trevix-xml-XXXXXX").string();
        if (mkdtemp(templ.data())) path_ = templ;
    }
    ~TscratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A TCP listener on the loopback: whether any connection came in since it opened.
class Tlistener {
public:
    Tlistener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 4);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Tlistener() { close(fd_); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    bool contacted() {
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return false;
        close(c);
        return true;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

inline std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

inline DOMString u16(const std::string& s) { return utf8ToDom(s); }

}  // namespace trevix::xmltest
