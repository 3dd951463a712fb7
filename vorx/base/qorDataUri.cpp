#include "vorx/base/qorDataUri.h"

#include <algorithm>
#include <cstring>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorUriUtils.h"

namespace vorx {

// ---- TBase64DecodingStream ---------------------------------------------------------------------

namespace {

// The value of a base64 character, -1 for "=", -2 for a character outside the alphabet.
int32_t sextet(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return -1;
    return -2;
}

}  // namespace

TBase64DecodingStream::~TBase64DecodingStream() {
    if (ownsSource_) delete source_;
}

bool TBase64DecodingStream::decodeMore() {
    if (finished_) return false;
    if (pendingStart_ > 0) {
        pending_.erase(0, pendingStart_);
        pendingStart_ = 0;
    }
    const size_t before = pending_.size();
    uint8_t chunk[4096];
    while (pending_.size() == before && !finished_) {
        const int64_t n = source_->read(chunk, sizeof chunk);
        bool end = n <= 0;
        for (int64_t i = 0; i < n && !end; ++i) {
            const int32_t v = sextet(chunk[i]);
            if (v == -2) continue;
            if (v == -1) {
                end = true;
                break;
            }
            group_ = (group_ << 6) | static_cast<uint32_t>(v);
            if (++groupLength_ == 4) {
                pending_ += static_cast<char>(group_ >> 16);
                pending_ += static_cast<char>(group_ >> 8);
                pending_ += static_cast<char>(group_);
                group_ = 0;
                groupLength_ = 0;
            }
        }
        if (end) {
            // A last group of two or three characters holds one or two bytes.
            if (groupLength_ >= 2) {
                const uint32_t bits = group_ << (6 * (4 - groupLength_));
                pending_ += static_cast<char>(bits >> 16);
                if (groupLength_ == 3) pending_ += static_cast<char>(bits >> 8);
            }
            groupLength_ = 0;
            finished_ = true;
        }
    }
    return pending_.size() > before;
}

int64_t TBase64DecodingStream::read(void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        if (pendingStart_ >= pending_.size() && !decodeMore()) break;
        const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(pending_.size() - pendingStart_));
        std::memcpy(static_cast<uint8_t*>(buffer) + done, pending_.data() + pendingStart_, static_cast<size_t>(n));
        pendingStart_ += static_cast<size_t>(n);
        done += n;
    }
    delivered_ += done;
    return done;
}

int64_t TBase64DecodingStream::write(const void*, int64_t) { throw EStreamError("Base64 stream is read-only"); }

int64_t TBase64DecodingStream::seek(int64_t offset, TSeekOrigin origin) {
    if ((origin == TSeekOrigin::soCurrent && offset == 0) ||
        (origin == TSeekOrigin::soBeginning && offset == delivered_))
        return delivered_;
    throw EStreamError("Base64 stream cannot seek");
}

int64_t TBase64DecodingStream::size() {
    while (decodeMore()) {}
    return delivered_ + static_cast<int64_t>(pending_.size() - pendingStart_);
}

// ---- TDataURI ----------------------------------------------------------------------------------

TDataURI::~TDataURI() = default;

bool TDataURI::isDataUri(std::string_view text, int32_t& colon) { return uriHasScheme(text, "data", colon); }

bool TDataURI::isDataUri(std::string_view text) {
    int32_t colon = 0;
    return isDataUri(text, colon);
}

void TDataURI::setUri(const std::string& text) {
    stream_.reset();
    uri_ = text;
    valid_ = false;
    mimeType_ = "text/plain";
    base64_ = false;
    charset_ = "US-ASCII";
    uriPrefix_.clear();

    int32_t colon = 0;
    if (!isDataUri(text, colon)) {
        writelnWarning("Data URI", "Invalid scheme");
        return;
    }
    // 0-based from here: the header starts behind the colon.
    const auto isEnd = [](char c) { return c == ' ' || c == ',' || c == ';'; };
    size_t i = static_cast<size_t>(colon);
    while (i < text.size() && !isEnd(text[i])) ++i;
    std::string mimeType = "text/plain";
    if (i > static_cast<size_t>(colon)) mimeType = text.substr(static_cast<size_t>(colon), i - colon);
    bool base64 = false;
    std::string charset = "US-ASCII";
    for (;;) {
        if (i >= text.size()) {
            writelnWarning("Data URI", "Too short");
            return;
        }
        if (text[i] == ';') {
            const size_t start = i + 1;
            size_t end = start;
            while (end < text.size() && !isEnd(text[end])) ++end;
            const std::string parameter = text.substr(start, end - start);
            if (parameter == "base64")
                base64 = true;
            else if (isPrefix("charset=", parameter, true))
                charset = parameter.substr(8);
            else
                writelnWarningFormat("Data URI", "Invalid encoding %s", {parameter});
            i = end;
            continue;
        }
        if (text[i] == ' ') writelnWarning("Data URI", "Invalid header-end");
        uriPrefix_ = text.substr(0, i);
        valid_ = true;
        mimeType_ = mimeType;
        base64_ = base64;
        charset_ = charset;
        contentsStart_ = static_cast<int32_t>(i) + 2;  // 1-based, behind the comma
        return;
    }
}

TStream* TDataURI::stream() {
    if (!valid_) return nullptr;
    if (stream_) return stream_.get();
    auto content = memoryStreamLoadFromString(std::string_view(uri_).substr(static_cast<size_t>(contentsStart_) - 1));
    if (!base64_) {
        stream_ = std::move(content);
    } else {
        auto decoder = std::make_unique<TBase64DecodingStream>(content.release(), true);
        if (forceMemoryStream) {
            auto memory = std::make_unique<TMemoryStream>();
            uint8_t piece[10000];
            for (int64_t n; (n = decoder->read(piece, sizeof piece)) > 0;) memory->writeBuffer(piece, n);
            memory->setPosition(0);
            stream_ = std::move(memory);
        } else {
            stream_ = std::move(decoder);
        }
    }
    return stream_.get();
}

std::unique_ptr<TStream> TDataURI::extractStream() {
    stream();
    return std::move(stream_);
}

}  // namespace vorx
