#include "trevix/core/ui/vxQtClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/gdi/winMetafile.h"

namespace trevix {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QByteArray bytesOf(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

std::string stdBytes(const QByteArray& a) { return std::string(a.constData(), static_cast<size_t>(a.size())); }

uint32_t u32At(const std::string& s, size_t pos) {
    uint32_t v = 0;
    if (pos + 4 <= s.size()) std::memcpy(&v, s.data() + pos, 4);
    return v;
}

void putU32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// UTF-16 data up to its first zero unit.
QString textOfUnits(const std::string& bytes) {
    const auto* p = reinterpret_cast<const char16_t*>(bytes.data());
    qsizetype n = static_cast<qsizetype>(bytes.size() / 2);
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] == 0) {
            n = i;
            break;
        }
    return QString::fromUtf16(p, n);
}

std::string unitsOfText(const QString& text) {
    std::string s(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2);
    s.append(2, '\0');
    return s;
}

// A device-independent bitmap with its file header, as a BMP file.
QByteArray bmpFileOfDib(const std::string& dib) {
    if (dib.size() < 40) return {};
    const uint32_t headerSize = u32At(dib, 0);
    uint16_t bitCount = 0;
    std::memcpy(&bitCount, dib.data() + 14, 2);
    const uint32_t compression = u32At(dib, 16);
    const uint32_t used = u32At(dib, 32);
    const uint32_t colours = used != 0 ? used : (bitCount <= 8 ? 1u << bitCount : 0u);
    const uint32_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const uint64_t offset = 14ull + headerSize + masks + uint64_t(colours) * 4;
    if (offset > 14ull + dib.size()) return {};
    std::string file = "BM";
    putU32(file, static_cast<uint32_t>(14 + dib.size()));
    putU32(file, 0);
    putU32(file, static_cast<uint32_t>(offset));
    return bytesOf(file + dib);
}

std::string dibOfImage(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP") || file.size() <= 14) return {};
    return stdBytes(file.mid(14));
}

// The names of a drop-file list (20-byte header, then zero-terminated names).
QStringList dropFileNames(const std::string& d) {
    QStringList names;
    if (d.size() < 20) return names;
    size_t pos = u32At(d, 0);
    const bool wide = u32At(d, 16) != 0;
    while (pos < d.size()) {
        QString name;
        if (wide) {
            std::u16string units;
            for (; pos + 2 <= d.size(); pos += 2) {
                char16_t c = 0;
                std::memcpy(&c, d.data() + pos, 2);
                if (c == 0) break;
                units.push_back(c);
            }
            pos += 2;
            name = QString::fromStdU16String(units);
        } else {
            const size_t end = d.find('\0', pos);
            name = QString::fromLatin1(d.data() + pos,
                                       static_cast<qsizetype>((end == std::string::npos ? d.size() : end) - pos));
            pos = end == std::string::npos ? d.size() : end + 1;
        }
        if (name.isEmpty()) break;
        names << name;
    }
    return names;
}

std::string dropFilesOf(const QStringList& paths) {
    std::string d;
    putU32(d, 20);  // offset of the names
    putU32(d, 0);  // drop point
    putU32(d, 0);
    putU32(d, 0);  // not in the non-client area
    putU32(d, 1);  // wide names
    for (const QString& path : paths) d += unitsOfText(path);
    d.append(2, '\0');
    return d;
}

QList<QUrl> urlsOf(const QMimeData& mime) { return mime.hasUrls() ? mime.urls() : QList<QUrl>(); }

// The type under which Qt hands pictures within a process and converts them for other programs.
const QString imageType = QStringLiteral("application/x-qt-image");

// The picture of a bitmap format's data.
QImage imageOf(const std::string& name, const std::string& bytes) {
    QImage image;
    if (name == "CF_DIB" || name == "CF_DIBV5")
        image.loadFromData(bmpFileOfDib(bytes), "BMP");
    else
        image.loadFromData(bytesOf(bytes), "PNG");
    return image;
}

// Metafiles travel between programs as "image/x-emf" and "image/x-wmf" (a placeable WMF).
const QStringList emfTypes = {QStringLiteral("image/emf"), QStringLiteral("image/x-emf")};
const QStringList wmfTypes = {QStringLiteral("image/x-wmf"), QStringLiteral("image/wmf")};

// A metafile (an EMF or a placeable WMF) written as an EMF or as a placeable WMF; empty when the
// bytes hold no metafile.
std::string metafileAs(const char* data, size_t size, bool enhanced) {
    try {
        TMemoryStream in;
        in.writeBuffer(data, static_cast<int64_t>(size));
        in.setPosition(0);
        TMetafile picture;
        picture.loadFromStream(in);
        picture.enhanced = enhanced;
        TMemoryStream out;
        picture.saveToStream(out);
        return std::string(reinterpret_cast<const char*>(out.memory()), static_cast<size_t>(out.byteCount()));
    } catch (const std::exception&) {
        return {};
    }
}

// A WMF from another program as an enhanced metafile; a WMF without the placeable header is
// sized from its window. Empty when the bytes hold no WMF.
std::string emfOfWmf(const QByteArray& wmf) {
    const auto* bits = reinterpret_cast<const uint8_t*>(wmf.constData());
    const size_t size = static_cast<size_t>(wmf.size());
    PlaceableHeader header;
    if (readPlaceableHeader(bits, size, header)) return metafileAs(wmf.constData(), size, true);
    const std::shared_ptr<const EnhMetafile> emf = wmfToEmf(bits, size, 0, 0);
    return emf ? std::string(reinterpret_cast<const char*>(emf->bits().data()), emf->bits().size()) : std::string();
}

// A WMF from another program as the program's metafile reader takes it: a placeable WMF as it
// is, another as an enhanced metafile.
std::string metafileOfWmf(const QByteArray& wmf) {
    PlaceableHeader header;
    if (readPlaceableHeader(reinterpret_cast<const uint8_t*>(wmf.constData()), static_cast<size_t>(wmf.size()), header))
        return stdBytes(wmf);
    return emfOfWmf(wmf);
}

// The standard types under which a format is offered to and read from other programs.
QStringList standardTypes(const std::string& name) {
    if (name == "CF_UNICODETEXT" || name == "CF_TEXT") return {"text/plain", "text/plain;charset=utf-8"};
    if (name == "Rich Text Format") return {"text/rtf", "application/rtf", "text/richtext"};
    if (name == "CF_DIB") return {"image/png", "image/bmp", imageType};
    if (name == "PNG") return {"image/png", imageType};
    if (name == "CF_DIBV5") return {"image/png", "image/bmp", imageType};
    if (name == "CF_ENHMETAFILE") return emfTypes + wmfTypes;
    if (name == "CF_METAFILEPICT") return wmfTypes;
    if (name == "CF_HDROP") return {"text/uri-list"};
    if (name == "UniformResourceLocatorW") return {"text/uri-list", "text/x-moz-url"};
    if (name == "image/svg+xml") return {"image/svg+xml"};
    if (name == "MathML Presentation") return {"application/mathml-presentation+xml"};
    if (name == "MathML") return {"application/mathml+xml"};
    if (name == "HTML Format") return {"text/html"};
    return {};
}

// Data of the program in the form a standard type carries.
QByteArray standardForm(const std::string& name, const QString& type, const std::string& bytes) {
    if (name == "CF_UNICODETEXT") return textOfUnits(bytes).toUtf8();
    if (name == "CF_TEXT") return QByteArray(bytes.c_str());
    if (name == "CF_DIB" || name == "CF_DIBV5") {
        if (type == "image/bmp") return bmpFileOfDib(bytes);
        const QImage image = imageOf(name, bytes);
        if (image.isNull()) return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
    // A metafile ends where its records say; its last bytes may well be zeros.
    if (name == "CF_ENHMETAFILE")
        return bytesOf(wmfTypes.contains(type) ? metafileAs(bytes.data(), bytes.size(), false) : bytes);
    if (name == "CF_HDROP") {
        QByteArray list;
        for (const QString& path : dropFileNames(bytes)) list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        return list;
    }
    if (name == "UniformResourceLocatorW") {
        const QByteArray url = textOfUnits(bytes).toUtf8();
        if (type == "text/x-moz-url") {
            const QString text = textOfUnits(bytes);
            return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        return url + "\r\n";
    }
    QByteArray data = bytesOf(bytes);
    while (!data.isEmpty() && data.endsWith('\0')) data.chop(1);
    return data;
}

}  // namespace

// ---- the program's mime data ------------------------------------------------------------------

class TvxMimeData : public QMimeData {
public:
    TvxMimeData(TqtClipboard* clipboard, uint64_t token) : clipboard(clipboard), token(token) {}

    struct Tentry {
        uint32_t format = 0;
        bool hasData = false;
        std::string bytes;
    };

    Tentry* entry(uint32_t format) const {
        for (Tentry& e : entries)
            if (e.format == format) return &e;
        return nullptr;
    }
    Tentry& addEntry(uint32_t format) const {
        if (Tentry* e = entry(format)) return *e;
        entries.push_back(Tentry{format, false, {}});
        return entries.back();
    }

    QStringList formats() const override {
        QStringList list;
        for (const Tentry& e : entries) {
            list << qs(ownType(e.format));
            for (const QString& type : standardTypes(name(e.format)))
                if (!list.contains(type)) list << type;
        }
        return list;
    }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

    // The data of a format, rendered first when it has none yet.
    const Tentry* dataOf(uint32_t format) const {
        Tentry* e = entry(format);
        if (e && !e->hasData && clipboard) {
            clipboard->renderFor(const_cast<TvxMimeData&>(*this), format);
            e = entry(format);
        }
        return e && e->hasData ? e : nullptr;
    }

    std::string name(uint32_t format) const { return names.count(format) ? names.at(format) : std::string(); }
    std::string ownType(uint32_t format) const { return ownTypes.count(format) ? ownTypes.at(format) : std::string(); }

    TqtClipboard* clipboard;
    uint64_t token;
    mutable std::vector<Tentry> entries;
    // Names and own types of the formats, kept here so the data answers also after the clipboard
    // object is gone.
    std::map<uint32_t, std::string> names;
    std::map<uint32_t, std::string> ownTypes;

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        // The program's own type of a format first, then the first format offered under a
        // standard type.
        std::vector<uint32_t> offered;
        for (const Tentry& e : entries) offered.push_back(e.format);
        for (uint32_t format : offered) {
            if (qs(ownType(format)) != type) continue;
            const Tentry* d = dataOf(format);
            return d ? QVariant(bytesOf(d->bytes)) : QVariant();
        }
        for (uint32_t format : offered) {
            if (!standardTypes(name(format)).contains(type)) continue;
            const Tentry* d = dataOf(format);
            if (!d) continue;
            if (type == imageType) {
                const QImage image = imageOf(name(format), d->bytes);
                if (!image.isNull()) return QVariant(image);
                continue;
            }
            const QByteArray form = standardForm(name(format), type, d->bytes);
            if (!form.isEmpty()) return QVariant(form);
        }
        return QVariant();
    }
};

// ---- the clipboard ----------------------------------------------------------------------------

TqtClipboard::TqtClipboard() = default;

TqtClipboard::~TqtClipboard() {
    // Data still on the desktop clipboard answers from what it holds from now on.
    if (TvxMimeData* data = current_; data && data->clipboard == this) data->clipboard = nullptr;
}

std::string TqtClipboard::ownMimeType(uint32_t format, int32_t index) const {
    std::string type = "application/x-trevix-";
    for (char c : formatName(format))
        type += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (index >= 0) type += ";index=" + std::to_string(index);
    return type;
}

TvxMimeData* TqtClipboard::ownData() {
    TvxMimeData* data = current_;
    if (!data || data->clipboard != this) return nullptr;
    return QGuiApplication::clipboard()->mimeData() == data ? data : nullptr;
}

uint64_t TqtClipboard::emptyAndOwn() {
    if (TvxMimeData* old = current_; old && old->clipboard == this) old->clipboard = nullptr;
    auto* data = new TvxMimeData(this, ++lastToken_);
    current_ = data;
    QGuiApplication::clipboard()->setMimeData(data);
    return data->token;
}

uint64_t TqtClipboard::owner() {
    TvxMimeData* data = ownData();
    return data ? data->token : 0;
}

void TqtClipboard::announce(uint32_t format) {
    TvxMimeData* data = current_;
    if (!data || data->clipboard != this) return;
    data->names[format] = formatName(format);
    data->ownTypes[format] = ownMimeType(format);
    data->addEntry(format);
}

void TqtClipboard::setData(uint32_t format, std::string bytes) {
    TvxMimeData* data = rendering_ ? rendering_ : ownData();
    if (!data) return;
    data->names[format] = formatName(format);
    data->ownTypes[format] = ownMimeType(format);
    TvxMimeData::Tentry& e = data->addEntry(format);
    e.hasData = true;
    e.bytes = std::move(bytes);
}

void TqtClipboard::renderFor(TvxMimeData& data, uint32_t format) {
    if (!renderRequest) return;
    TvxMimeData* outer = rendering_;
    rendering_ = &data;
    try {
        renderRequest(format);
    } catch (...) {
        // a render places nothing when it fails
    }
    rendering_ = outer;
}

bool TqtClipboard::hasFormat(uint32_t format) {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return false;
    if (auto* own = dynamic_cast<const TvxMimeData*>(mime); own && own->clipboard == this)
        return own->entry(format) != nullptr;
    if (mime->hasFormat(qs(ownMimeType(format)))) return true;
    std::string bytes;
    return foreignData(*mime, format, bytes, -1);
}

bool TqtClipboard::getData(uint32_t format, std::string& bytes, int32_t index) {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return false;
    if (auto* own = dynamic_cast<const TvxMimeData*>(mime); own && own->clipboard == this) {
        if (index >= 0) return false;
        const TvxMimeData::Tentry* e = own->dataOf(format);
        if (!e) return false;
        bytes = e->bytes;
        return true;
    }
    const QString type = qs(ownMimeType(format, index));
    if (mime->hasFormat(type)) {
        bytes = stdBytes(mime->data(type));
        return true;
    }
    return index < 0 && foreignData(*mime, format, bytes, index);
}

bool TqtClipboard::foreignData(const QMimeData& mime, uint32_t format, std::string& bytes, int32_t index) {
    (void)index;
    const std::string name = formatName(format);
    if (name == "CF_UNICODETEXT" || name == "CF_TEXT") {
        if (!mime.hasText()) return false;
        bytes = name == "CF_TEXT" ? stdBytes(mime.text().toLatin1()) + std::string(1, '\0') : unitsOfText(mime.text());
        return true;
    }
    if (name == "CF_DIB") {
        if (mime.hasFormat("image/bmp")) {
            const QByteArray file = mime.data("image/bmp");
            if (file.size() > 14 && file.startsWith("BM")) {
                bytes = stdBytes(file.mid(14));
                return true;
            }
        }
        if (!mime.hasImage()) return false;
        bytes = dibOfImage(qvariant_cast<QImage>(mime.imageData()));
        return !bytes.empty();
    }
    if (name == "CF_HDROP") {
        QStringList paths;
        for (const QUrl& url : urlsOf(mime))
            if (url.isLocalFile()) paths << url.toLocalFile();
        if (paths.isEmpty()) return false;
        bytes = dropFilesOf(paths);
        return true;
    }
    // Each metafile form is also made from the other, as the platform's desktop does.
    if (name == "CF_ENHMETAFILE" || name == "CF_METAFILEPICT") {
        const auto take = [&](const QStringList& types, const std::function<std::string(const QByteArray&)>& form) {
            for (const QString& type : types)
                if (mime.hasFormat(type)) {
                    bytes = form(mime.data(type));
                    return !bytes.empty();
                }
            return false;
        };
        if (name == "CF_ENHMETAFILE") return take(emfTypes, stdBytes) || take(wmfTypes, emfOfWmf);
        return take(wmfTypes, metafileOfWmf) || take(emfTypes, stdBytes);
    }
    if (name == "UniformResourceLocatorW") {
        if (mime.hasFormat("text/x-moz-url")) {
            const QByteArray moz = mime.data("text/x-moz-url");
            const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(moz.constData()), moz.size() / 2)
                                     .section('\n', 0, 0);
            if (!text.isEmpty()) {
                bytes = unitsOfText(text);
                return true;
            }
        }
        for (const QUrl& url : urlsOf(mime))
            if (!url.isLocalFile()) {
                bytes = unitsOfText(url.toString());
                return true;
            }
        return false;
    }
    for (const QString& type : standardTypes(name))
        if (mime.hasFormat(type)) {
            bytes = stdBytes(mime.data(type));
            return true;
        }
    return false;
}

}  // namespace trevix
