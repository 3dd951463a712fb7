// The desktop clipboard as the object clipboard uses it: numbered formats, a put that makes the
// program the owner and announces formats whose data is produced only when someone asks for it
// (delayed rendering), and reading the data that is there.
//
// Data is exchanged in the forms the program's readers and writers use: UTF-16 text with a
// terminating zero unit for the Unicode text, a device-independent bitmap without its file header,
// the drop-file list with its 20-byte header for dropped files. The toolkit's clipboard (the core's
// ui folder) maps these formats to MIME types; the in-process clipboard here keeps them as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "trevix/foundation/vxWChars.h"

namespace trevix {

// The standard formats besides cfUnicodeText (13); registered formats are numbered from
// registeredFormatBase on.
inline constexpr uint32_t cfText = 1;
inline constexpr uint32_t cfMetafilePict = 3;
inline constexpr uint32_t cfDib = 8;
inline constexpr uint32_t cfEnhMetafile = 14;
inline constexpr uint32_t cfDibV5 = 17;
inline constexpr uint32_t cfHDrop = 15;
inline constexpr uint32_t registeredFormatBase = 0xC000;

class TdesktopClipboard {
public:
    virtual ~TdesktopClipboard() = default;

    // The number of a format name; the same name gives the same number for the clipboard's life.
    uint32_t registerFormat(const std::string& name);
    // The name of a registered or standard format ("CF_UNICODETEXT", ...); empty when unknown.
    std::string formatName(uint32_t format) const;

    // ---- access: a session of reads or of one put; false when the clipboard cannot be had now
    // (another program holds it). The clipboard access object opens once for nested users.
    virtual bool open() { return true; }
    virtual void close() {}

    // ---- the program's put
    // Empties the clipboard and makes the program its owner; gives the owner token, which owner()
    // reports until the next put or until another program takes the clipboard.
    virtual uint64_t emptyAndOwn() = 0;
    // Announces a format of the put whose data is produced on request (renderRequest).
    virtual void announce(uint32_t format) = 0;
    // Places the data of a format; dropped when the program no longer owns the clipboard.
    virtual void setData(uint32_t format, std::string bytes) = 0;

    // ---- reading
    // The token of the program's put while the program still owns the clipboard, else 0.
    virtual uint64_t owner() = 0;
    virtual bool hasFormat(uint32_t format) = 0;
    // The data of a format (index picks one of several, as for the contents of virtual files). A
    // format of the program's own put that has no data yet is rendered first. False when absent.
    virtual bool getData(uint32_t format, std::string& bytes, int32_t index = -1) = 0;

    // Asked for the data of an announced format (0: of every announced format that has none);
    // the system object routes it to the object clipboard.
    std::function<void(uint32_t format)> renderRequest;

private:
    std::vector<std::string> registered_;
};

// A clipboard that does not leave the process: the desktop clipboard of runs without a toolkit.
class TprocessClipboard : public TdesktopClipboard {
public:
    uint64_t emptyAndOwn() override;
    void announce(uint32_t format) override;
    void setData(uint32_t format, std::string bytes) override;
    uint64_t owner() override { return owner_; }
    bool hasFormat(uint32_t format) override;
    bool getData(uint32_t format, std::string& bytes, int32_t index = -1) override;

    // Another program takes the clipboard with finished data; a key's second part is the index
    // of one of several data of a format (-1 for the only one).
    using Tdata = std::map<std::pair<uint32_t, int32_t>, std::string>;
    void takeForeign(Tdata data);
    // Formats announced by the program's put that were rendered, in the order of the requests.
    const std::vector<uint32_t>& renderedFormats() const { return rendered_; }

private:
    struct Tentry {
        bool hasData = false;
        std::string bytes;
    };
    uint64_t owner_ = 0;
    uint64_t lastToken_ = 0;
    std::map<std::pair<uint32_t, int32_t>, Tentry> entries_;
    std::vector<uint32_t> rendered_;
};

}  // namespace trevix
