// The container of one OLE object: it keeps the object in a compound file held in memory, writes
// and reads it as a block inside the program's own streams ("BDOC", the draw aspect, the size, the
// compound file), draws its cached presentation and reports its size and class. Objects are made
// by their servers; there are none here, so creating an object from a class, a file or the
// clipboard fails with "Class not registered" and an object has no verbs to run. Objects stored
// in docs load, draw, copy and save as they are.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxActiveX.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/mathlib/vxOleStorage.h"

namespace trevix {

class DeviceContext;
class TMemoryStream;
class TMetafile;
class TStream;

enum class TAutoActivate : uint8_t { aaManual, aaGetFocus, aaDoubleClick };
enum class TSizeMode : uint8_t { smClip, smCenter, smScale, smStretch, smAutoSize };

inline constexpr int32_t dvaspectContent = 1;
inline constexpr int32_t dvaspectIcon = 4;
inline constexpr int32_t primaryVerbIndex = -65536;

// What an object is made from.
struct TCreateInfo {
    uint8_t kind = 0;  // 0 class, 1 embedded file, 2 linked file, 3 embedded data, 4 linked data
    bool iconic = false;
    Tclsid classId{};
    std::u16string fileName;
};

// The clipboard formats of OLE objects, in the order they are registered at start-up.
inline constexpr std::array<const char*, 5> oleClipboardFormatNames{
    "Object Descriptor", "Embedded Object", "Embed Source", "Link Source", "MathML Presentation"};

// The pixel size of a HIMETRIC size on the screen.
TPoint hiMetricToPixels(TPoint size);

class TvxOleContainer {
public:
    TvxOleContainer();
    virtual ~TvxOleContainer();
    TvxOleContainer(const TvxOleContainer&) = delete;
    TvxOleContainer& operator=(const TvxOleContainer&) = delete;

    // ---- properties
    bool AllowActiveDoc = true;
    TAutoActivate AutoActivate = TAutoActivate::aaDoubleClick;
    bool AutoVerbMenu = true;
    uint8_t borderStyle() const { return borderStyle_; }
    void setBorderStyle(uint8_t style);
    TSizeMode sizeMode() const { return sizeMode_; }
    void setSizeMode(TSizeMode mode);
    bool iconic() const { return drawAspect == dvaspectIcon; }
    void setIconic(bool value);
    // The control's bounds in pixels.
    TRect bounds{0, 0, 121, 121};
    // Asked to repaint; and told after the bounds changed.
    std::function<void()> onInvalidate;
    std::function<void()> onResize;
    bool loading = false;  // the control's properties are being read

    // ---- making and loading
    void createObject(const std::string& progId, bool iconic);
    void createFromInfo(const TCreateInfo& info);
    bool canPaste() const;
    void pasteFromClipboard();
    // format 0: "BDOC"; format 1: the older header. Raises EOleError.
    void loadFromStream(TStream& stream, int32_t format);

    // ---- saving
    bool saveToStream(TStream& stream, int32_t format);
    std::unique_ptr<TMemoryStream> saveToMemory(int32_t format);
    // A new compound file (count 1) holding the object; null without one.
    TcompoundFile* storageCopy();
    int64_t objectDataSize() const;

    // ---- the object
    bool hasObject() const { return storage_ != nullptr; }
    void checkObject() const;
    bool doVerb(int32_t index);
    bool doVerbByName(const std::string& name);
    void close();
    void destroyObject();
    void setDrawAspect(bool iconic);
    std::string progId() const;
    std::string appName() const;
    // The object's size in HIMETRIC from its cached presentation.
    bool getExtent(int32_t& cx, int32_t& cy) const;
    void updateView();
    void adjustBounds();
    // Draws the control (its border and the object) with its top left at the context's origin.
    void paint(DeviceContext& dc) const;

    // The verbs: name and (menu flags << 16 | verb number).
    const std::vector<std::pair<std::string, int32_t>>& verbs();

    int32_t drawAspect = dvaspectContent;
    bool modified = false;
    bool needsSave = false;
    bool serverOpen = false;
    bool focused = false;
    uint32_t color = 0xFFFFFFFF;  // the control's background

private:
    void objectChanged();
    // The cached presentation: its picture and its size in HIMETRIC; false without one.
    bool presentation(TMetafile* picture, int32_t& cx, int32_t& cy) const;

    uint8_t borderStyle_ = 1;
    TSizeMode sizeMode_ = TSizeMode::smClip;
    TcompoundFile* storage_ = nullptr;  // one reference
    std::vector<uint8_t> storedBytes_;  // the compound file the object was loaded from
    std::vector<std::pair<std::string, int32_t>> verbs_;
    bool verbsListed_ = false;
};

// The stored-object header of a format.
inline constexpr int32_t bdocMarker = 0x434F4442;  // "BDOC"

}  // namespace trevix
