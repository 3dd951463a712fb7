#include "vorx/base/qorDownload.h"

#include <algorithm>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDataUri.h"
#include "vorx/base/qorUriUtils.h"

namespace vorx {

std::unique_ptr<TStream> openUrlStream(std::string_view url, TStreamOptions options, std::string& mimeType) {
    mimeType.clear();
    const std::string scheme = uriScheme(url);
    if (scheme.empty() || scheme == "file") {
        const std::string fileName = uriToFileName(url);
        if (fileName.empty()) throw EDownloadError(format("EConvert: uri %s to filename", {url}));
        if (options & soGzip) throw Exception("Gzipped");
        std::unique_ptr<TStream> result;
        if (options & soForceMemoryStream)
            result = memoryStreamFromFile(fileName);
        else
            result = std::make_unique<TFileStream>(fileName, fmOpenRead);
        mimeType = uriMimeType(url);
        return result;
    }
    if (scheme == "assets") throw EDownloadError(format("EAssetDownload: %s", {url}));
    if (scheme == "data") {
        TDataURI dataUri;
        dataUri.forceMemoryStream = (options & soForceMemoryStream) != 0;
        dataUri.setUri(std::string(url));
        if (!dataUri.valid()) throw EDownloadError("Invalid data: Uri scheme");
        mimeType = dataUri.mimeType();
        return dataUri.extractStream();
    }
    if (scheme == "ecmascript" || scheme == "javascript" || scheme == "qorscript" || scheme == "compiled") {
        mimeType = uriMimeType(url);
        return memoryStreamLoadFromString(uriWithoutScheme(url), true);
    }
    if (scheme == "http") throw EDownloadError("http unsupported");
    throw EDownloadError(format("%s unsupported", {scheme}));
}

std::unique_ptr<TStream> openUrlStream(std::string_view url, TStreamOptions options) {
    std::string mimeType;
    return openUrlStream(url, options, mimeType);
}

std::unique_ptr<TStream> createSaveStream(std::string_view url, TSaveStreamOptions options) {
    const std::string scheme = uriScheme(url);
    std::string fileName;
    if (scheme.empty()) {
        fileName = std::string(url);
    } else if (scheme != "file") {
        throw Exception(format("ESave: %s unsupported", {scheme}));
    } else {
        fileName = uriToFileName(url);
        if (fileName.empty()) throw Exception(format("EConvert: uri %s to filename", {url}));
    }
    if (options & ssoGzip) throw Exception("Gzipped");
    return std::make_unique<TFileStream>(fileName, fmCreate);
}

std::unique_ptr<TMemoryStream> memoryStreamFromFile(const std::string& fileName) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->loadFromFile(fileName);
    return stream;
}

std::string urlToString(std::string_view url, bool allowStdIn, std::string& mimeType) {
    if (allowStdIn && url == "-") {
        mimeType.clear();
        THandleStream* input = stdInStream();
        return input ? readGrowingStreamToString(*input) : std::string();
    }
    std::unique_ptr<TStream> stream = openUrlStream(url, 0, mimeType);
    if (dynamic_cast<TFileStream*>(stream.get()) || dynamic_cast<TMemoryStream*>(stream.get())) {
        const int64_t size = stream->size();
        std::string result(static_cast<size_t>(std::max<int64_t>(0, size)), '\0');
        if (size > 0) stream->readBuffer(result.data(), size);
        return result;
    }
    return readGrowingStreamToString(*stream);
}

void streamSaveToFile(TStream& stream, std::string_view url) {
    if (auto memory = dynamic_cast<TMemoryStream*>(&stream)) {
        memory->saveToFile(uriToFileName(url));
        return;
    }
    std::unique_ptr<TStream> target = createSaveStream(url);
    constexpr int64_t blockSize = 100000;
    std::unique_ptr<uint8_t[]> block(new uint8_t[blockSize]);
    for (int64_t n; (n = stream.read(block.get(), blockSize)) > 0;) target->writeBuffer(block.get(), n);
}

// The URL form of TTextReader: it owns the stream it opened.
TTextReader::TTextReader(const std::string& url) : TLineReaderBase(openUrlStream(url).release(), true) {}

}  // namespace vorx
