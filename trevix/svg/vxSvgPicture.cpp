#include "trevix/svg/vxSvgPicture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "trevix/foundation/vxStream.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/image32/img32Gradient.h"
#include "trevix/svg/vxSvgFormats.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgStructure.h"

namespace trevix {

namespace {

// Documents embedded in documents are drawn this many levels deep; a picture further down stays
// empty, so that pictures nested in pictures cannot multiply readers and their layers.
constexpr int32_t maxNestedDocuments = 4;
thread_local int32_t nestedDocuments = 0;

struct TnestGuard {
    TnestGuard() { ++nestedDocuments; }
    ~TnestGuard() { --nestedDocuments; }
};

bool startsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() < at + word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

// The length of the header of a data URI, "data:" up to its comma, or 0 for any other text. The
// media type may be missing or wrong: what the data holds is told from its first bytes.
size_t dataUriHeader(std::string_view text, bool& base64) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || !startsWithNoCase(text, start, "data:")) return 0;
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) return 0;
    const std::string_view header = text.substr(start, comma - start);
    base64 = header.size() >= 7 && startsWithNoCase(header, header.size() - 7, ";base64");
    return comma + 1;
}

// The data of a URI without base64: %XX escapes turned into their bytes.
void percentDecode(std::string_view text, TStream& out) {
    std::string bytes;
    bytes.reserve(text.size());
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            bytes += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    out.write(bytes.data(), int64_t(bytes.size()));
}

}  // namespace

// ---- embedded documents

TrefSvgDoc::TrefSvgDoc(TImageElement& owner) : owner_(owner) {
    if (owner.Reader()) onLoadError_ = owner.Reader()->onLoadError;
}

bool TrefSvgDoc::HasOwnerReader() const { return owner_.Reader() != nullptr; }

bool TrefSvgDoc::LoadDoc(TStream& stream) {
    reader_ = std::make_unique<TSvgReader>();
    reader_->onLoadError = onLoadError_;
    if (!reader_->LoadFromStream(stream)) {
        reader_.reset();
        return false;
    }
    if (HasOwnerReader() && reader_->hasSpreadingFilters) owner_.Reader()->hasSpreadingFilters = true;
    return true;
}

void TrefSvgDoc::DrawDoc(TImage32& image, const TdMatrix& matrix, const TviewBoxAlign& align, const TdRect& rect) {
    if (!reader_) return;
    TSvgReader* main = owner_.Reader();
    if (main) {
        reader_->nonScalingFactor = main->nonScalingFactor;
        reader_->keepBudget = true;
        reader_->embeddingReader = main;
        reader_->instancesLeft = main->instancesLeft;
        reader_->filterWorkLeft = main->filterWorkLeft;
    }
    reader_->DrawRoot(image, matrix, align, rect);
    reader_->embeddingReader = nullptr;
    if (main) {
        main->instancesLeft = reader_->instancesLeft;
        main->filterWorkLeft = reader_->filterWorkLeft;
    }
}

// ---- raster pictures

TRect DrawPicture(TImage32& target, const TImage32& picture, const TdRect& rect, const TdMatrix& matrix,
                  const TviewBoxAlign& align) {
    if (target.isEmpty() || picture.isEmpty()) return TRect{};
    const TRect device = RectToOuterRect(MatrixApply(matrix, rect));
    TdMatrix inverse = matrix;
    ViewBoxMatrix(inverse, rect, TdRect{0, 0, double(picture.width()), double(picture.height())}, align);
    if (!MatrixInvert(inverse)) return TRect{};
    const TRect r = IntersectRect(device, target.bounds());
    if (IsEmptyRect(r)) return TRect{};
    // Half a source pixel per device pixel of slack at the picture's edges, at least half a pixel.
    const TcoP o = MatrixApply(inverse, TcoP{0, 0}), one = MatrixApply(inverse, TcoP{1, 1});
    const double tolX = std::max(-0.5, -std::fabs(one.x - o.x) / 2);
    const double tolY = std::max(-0.5, -std::fabs(one.y - o.y) / 2);
    const double w = picture.width(), h = picture.height();
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        Tcolor32* row = target.pixelRow(y);
        for (int32_t x = r.Left; x < r.Right; ++x) {
            const TcoP s = MatrixApply(inverse, TcoP{x + 0.5, y + 0.5});
            if (s.x < tolX || s.y < tolY || s.x > w - tolX || s.y > h - tolY) continue;
            const Tcolor32 c = SampleBilinear(picture, std::clamp(s.x - 0.5, 0.0, w - 1), std::clamp(s.y - 0.5, 0.0, h - 1));
            if (c >> 24) row[x] = blendOver(c, row[x]);
        }
    }
    return r;
}

// ---- the image element

TImageElement::~TImageElement() = default;

void TImageElement::SetReference(const std::string& text) {
    source.picture.reset();
    source.document.reset();
    source.refText = text;
}

bool TImageElement::Decode() {
    if (source.picture || source.document) return true;
    bool base64 = false;
    const size_t header = dataUriHeader(source.refText, base64);
    if (header == 0) {
        source.refText.clear();
        return false;
    }
    bool ok = false;
    try {
        std::unique_ptr<TStream> stream = std::make_unique<TMemoryStream>();
        const std::string& text = source.refText;
        bool decoded = true;
        if (base64) decoded = base64ToStream(text.data() + header, int64_t(text.size() - header), *stream->asMemoryStream());
        else percentDecode(std::string_view(text).substr(header), *stream);
        if (decoded) {
            TImageFormat_svgz svgz;
            TImageFormat_SVG svg;
            TImageFormat_PNG png;
            TImageFormat_JPG jpg;
            stream->setPosition(0);
            bool isSvg = svg.IsValidImageStream(*stream);
            if (!isSvg && svgz.IsValidImageStream(*stream)) isSvg = gunzipStreamInPlace(stream);
            if (isSvg) {
                stream->setPosition(0);
                source.document = std::make_unique<TrefSvgDoc>(*this);
                ok = source.document->LoadDoc(*stream);
            } else {
                source.picture = std::make_unique<TImage32>();
                stream->setPosition(0);
                if (png.IsValidImageStream(*stream)) ok = png.LoadFromStream(*stream, *source.picture);
                else if (jpg.IsValidImageStream(*stream)) ok = jpg.LoadFromStream(*stream, *source.picture);
                ok = ok && !source.picture->isEmpty();
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        // The base64 text is not needed again.
        source.refText.resize(header);
        source.refText.shrink_to_fit();
    } else {
        source.refText.clear();
        source.refText.shrink_to_fit();
        source.picture.reset();
        source.document.reset();
    }
    return ok;
}

TRect TImageElement::DrawSource(TImage32& image, TdRect rect, const TdMatrix& matrix) {
    if (nestedDocuments >= maxNestedDocuments) {
        if (reader_)
            reader_->TellLimit("pictures nested deeper than " + std::to_string(maxNestedDocuments) +
                               " documents are not drawn");
        return TRect{};
    }
    TnestGuard nest;
    if (!Decode()) return TRect{};
    if (autoSize) {
        double nw = 0, nh = 0;
        if (source.picture) {
            nw = source.picture->width();
            nh = source.picture->height();
        } else if (source.document && source.document->Reader() && source.document->Reader()->rootElement) {
            source.document->Reader()->rootElement->GetSize(nw, nh);
        }
        if (nw > 0 && nh > 0) {
            if (autoSize == 1) rect.right = rect.left + rect.height() * nw / nh;
            else if (autoSize == 2) rect.bottom = rect.top + rect.width() * nh / nw;
            else {
                rect.right = rect.left + 300;
                rect.bottom = rect.top + 300 * nh / nw;
            }
        }
    }
    if (source.document) {
        source.document->DrawDoc(image, matrix, align, rect);
        return RectToOuterRect(MatrixApply(matrix, rect));
    }
    return DrawPicture(image, *source.picture, rect, matrix, align);
}

void TImageElement::Draw(TImage32& image, const TDrawData& drawData) {
    TDrawData dd = drawData;
    ApplyOwnStyle(dd, true);
    if (dd.visibility == 2 || source.refText.empty()) return;
    const double fontSize = FontSizeOf(dd);
    auto resolve = [&](const TValue& v, double size) { return v.IsValid() ? v.GetValue(size, fontSize) : 0.0; };
    const double x = resolve(elRectWH.left, dd.viewportWidth), y = resolve(elRectWH.top, dd.viewportHeight);
    const TdRect rect{x, y, x + resolve(elRectWH.width, dd.viewportWidth), y + resolve(elRectWH.height, dd.viewportHeight)};
    DrawInLayer(*this, image, dd, false, [&](TImage32& target, TDrawData& d) {
        const TRect covered = DrawSource(target, rect, d.matrix);
        if (d.drawnRect) *d.drawnRect = UnionRect(*d.drawnRect, covered);
    });
}

}  // namespace trevix
