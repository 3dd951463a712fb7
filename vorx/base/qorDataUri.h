// Data URIs ("data:[<type>][;base64][;charset=<name>],<content>") and the base64 decoding
// stream that delivers their content.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vorx/base/qorStreams.h"

namespace vorx {

// Decodes the base64 text of a source stream as it is read. Leniently: bytes outside the base64
// alphabet are skipped, "=" ends the data, and a last incomplete group gives what it holds.
class TBase64DecodingStream : public TStream {
public:
    TBase64DecodingStream(TStream* source, bool ownsSource) : source_(source), ownsSource_(ownsSource) {}
    ~TBase64DecodingStream() override;

    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* buffer, int64_t count) override;  // EStreamError: read-only
    // Only the current position can be asked for (and a seek to it).
    int64_t seek(int64_t offset, TSeekOrigin origin) override;
    // The decoded size (the rest of the source is decoded to learn it).
    int64_t size() override;
    int64_t position() override { return delivered_; }

private:
    // Decodes more of the source into pending_; false when nothing more comes.
    bool decodeMore();

    TStream* source_;
    bool ownsSource_;
    std::string pending_;  // decoded, not yet delivered
    size_t pendingStart_ = 0;
    uint32_t group_ = 0;  // sextets of the group being read
    int32_t groupLength_ = 0;
    bool finished_ = false;
    int64_t delivered_ = 0;
};

class TDataURI : public TObject {
public:
    TDataURI() = default;
    ~TDataURI() override;

    // The text is a URI of the scheme "data" (colon: the position of its colon).
    static bool isDataUri(std::string_view text, int32_t& colon);
    static bool isDataUri(std::string_view text);

    const std::string& uri() const { return uri_; }
    // Parses the text at once. Problems are warnings under "Data URI" ("Invalid scheme",
    // "Too short", "Invalid encoding <parameter>", "Invalid header-end"); a header without its
    // comma leaves the object invalid with the defaults.
    void setUri(const std::string& text);

    bool valid() const { return valid_; }
    const std::string& mimeType() const { return mimeType_; }  // default "text/plain"
    bool base64() const { return base64_; }
    const std::string& charset() const { return charset_; }  // default "US-ASCII"; recorded only
    // Everything before the comma.
    const std::string& uriPrefix() const { return uriPrefix_; }
    // The position of the first content character (just after the comma).
    int32_t contentsStart() const { return contentsStart_; }

    // Set before asking for the stream: base64 content is then decoded into a memory stream.
    bool forceMemoryStream = false;

    // The content, taken byte for byte (no percent-decoding), owned by this object and created on
    // first request; nullptr when not valid.
    TStream* stream();
    // The same stream, now owned by the caller.
    std::unique_ptr<TStream> extractStream();

private:
    int32_t contentsStart_ = 0;
    std::unique_ptr<TStream> stream_;
    std::string uri_;
    std::string mimeType_ = "text/plain";
    bool base64_ = false;
    std::string charset_ = "US-ASCII";
    bool valid_ = false;
    std::string uriPrefix_;
};

}  // namespace vorx
