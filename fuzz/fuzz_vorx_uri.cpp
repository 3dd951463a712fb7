// URLs reach the drawing module from every model file (textures, inlines, scripts, data URIs), so
// their parsing must take any bytes: splitting, resolving, typing, displaying and decoding them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorDataUri.h"
#include "vorx/base/qorDownload.h"
#include "vorx/base/qorUriUtils.h"

using namespace vorx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first line is a base, the rest a reference to resolve against it.
    const size_t newline = input.find('\n');
    const std::string base = newline == std::string::npos ? "file:///m/scene.x3d" : input.substr(0, newline);
    const std::string url = newline == std::string::npos ? input : input.substr(newline + 1);

    uriScheme(url);
    std::string withoutFragment = url, fragment;
    uriSplitFragment(withoutFragment, fragment, true);
    bool gzipped = false;
    uriMimeType(url, gzipped);
    uriDisplay(url, true);
    uriToFileName(url);
    uriLastSegment(url);
    uriChangeExt(url, ".x3d");
    try {
        resolveUri(base, url);
    } catch (const EInternalError&) {
        // A base that is no absolute URI is refused.
    }

    for (bool memory : {false, true}) {
        TDataURI dataUri;
        dataUri.forceMemoryStream = memory;
        dataUri.setUri(url);
        if (TStream* stream = dataUri.stream()) {
            stream->size();
            readGrowingStreamToString(*stream);
        }
    }
    // Opening reads nothing but data URIs and inline scripts here: file names are left alone.
    if (uriHasScheme(url, "data") || uriHasScheme(url, "javascript")) {
        try {
            std::string mimeType;
            auto stream = openUrlStream(url, soForceMemoryStream, mimeType);
            readGrowingStreamToString(*stream);
        } catch (const EDownloadError&) {}
    }
    return 0;
}
