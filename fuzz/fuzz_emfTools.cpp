// Runs every metafile tool on any bytes: the cleaning, the measures, the comparison and the
// equation analysis never crash, and none of them makes more than the input holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/convert/vxEmfTools.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxWmfFile.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The cleaned bytes are at most the input, and cleaning them again changes nothing.
    const std::vector<uint8_t> clean = TvxEmfReader::removeClippingBits(data, size);
    require(clean.size() <= size);
    if (!clean.empty()) require(TvxEmfReader::removeClippingBits(clean.data(), clean.size()) == clean);

    TMemoryStream stream;
    stream.writeBuffer(data, int64_t(size));
    stream.setPosition(0);
    int32_t width = 0, height = 0;
    if (TvxEmfReader::pixelSize(stream, width, height)) require(width > 0 && height > 0);
    require(stream.position() == 0);
    TvxEmfReader::frameSize(stream, width, height);
    TvxEmfReader::sameHeaders(data, size, clean.data(), clean.size());

    // As a picture of either form: analysed records are never more than the picture holds.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TvxEmfReader reader;
    for (auto& picture : {TvxEmfReader::pictureFromEmfBytes(bytes), TvxEmfReader::pictureFromWmfBytes(bytes)}) {
        if (!picture) continue;
        TemfEquationInfo info;
        reader.analyseEquation(*picture, info);
        require(info.source == 1 || info.source == 2);
        if (const auto handle = picture->handle()) require(reader.records.size() <= handle->records().size());
        TwmfHeader header;
        TMemoryStream wmf;
        TvxEmfReader::emfToWmf(*picture, header, wmf);
        TvxEmfReader::removeClipping(*picture);
        require(TvxEmfReader::samePicture(*picture, *picture) == (picture->handle() != nullptr));
    }
    return 0;
}
