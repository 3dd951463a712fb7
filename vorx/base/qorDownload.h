// Turning a URL into a stream to read or to write. Local files, data URIs and inline script URLs
// can be read; network schemes are refused with a message (the drawing module does no network
// access).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vorx/base/qorStreams.h"

namespace vorx {

class EDownloadError : public Exception {
public:
    using Exception::Exception;
};

enum TStreamOption : uint32_t {
    soForceMemoryStream = 1u << 0,  // the whole content in a memory stream
    soGzip = 1u << 1,  // a compressed stream (not offered: opening fails with "Gzipped")
};
using TStreamOptions = uint32_t;

enum TSaveStreamOption : uint32_t { ssoGzip = 1u << 0 };
using TSaveStreamOptions = uint32_t;

// A new stream over the resource, positioned at its start, and its MIME type:
// - a file name or "file:" URL: the file ("EConvert: uri <url> to filename" when the URL names
//   no file name);
// - "data:": its content ("Invalid data: Uri scheme" for an invalid header);
// - ecmascript, javascript, qorscript, compiled: the text after the colon;
// - assets: "EAssetDownload: <url>"; http: "http unsupported"; others "<scheme> unsupported".
// Failures are EDownloadError, except "Gzipped" for the gzip option.
std::unique_ptr<TStream> openUrlStream(std::string_view url, TStreamOptions options, std::string& mimeType);
std::unique_ptr<TStream> openUrlStream(std::string_view url, TStreamOptions options = 0);

// A new file stream for writing the URL's file (an existing file is replaced). A scheme other
// than "file" raises "ESave: <scheme> unsupported".
std::unique_ptr<TStream> createSaveStream(std::string_view url, TSaveStreamOptions options = 0);

// The whole file in a memory stream at position 0.
std::unique_ptr<TMemoryStream> memoryStreamFromFile(const std::string& fileName);

// The whole content of the URL; with allowStdIn the URL "-" reads standard input.
std::string urlToString(std::string_view url, bool allowStdIn, std::string& mimeType);

// Writes stream to the file of url: a memory stream whole, any other from its position to its end.
void streamSaveToFile(TStream& stream, std::string_view url);

// The model readers' name for openUrlStream.
inline std::unique_ptr<TStream> download(std::string_view url, TStreamOptions options = 0) {
    return openUrlStream(url, options);
}

}  // namespace vorx
