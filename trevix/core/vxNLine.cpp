#include "trevix/core/vxNLine.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxUnicode.h"

#include <algorithm>
#include <cstring>

namespace trevix {

namespace {

const std::string subPrefix = "::sub:";
constexpr size_t idLength = 36;

}  // namespace

// ---- TNLink -----------------------------------------------------------------------------------

TNLink::TNLink() : target(TNLinkTargetBase::make(this)) {}

TNLink::~TNLink() = default;

std::unique_ptr<TNLink> TNLink::createDoc(const std::string& id) {
    auto link = std::make_unique<TNLink>();
    link->setDocTarget(id, false);
    return link;
}

std::unique_ptr<TNLink> TNLink::createSub(const std::string& name) {
    auto link = std::make_unique<TNLink>();
    link->setSubTarget(name, false);
    return link;
}

void TNLink::write(TvxFile& f) const {
    f.writeByte(kindFlags);
    target->write(f);
    f.writeBool(quantity != nullptr);
    if (quantity) {
        quantity->write(f);
        f.writeBool(captionSet);
        if (captionSet) f.writeCompactUnicodeChars(caption);
    } else {
        f.writeCompactUnicodeChars(caption);
    }
    f.writeWord(presentFlags);
    if (presentFlags & 1) f.writeByte(presentByte);
    if (presentFlags & 2) f.writeSmallInt(maxCaptionLength);
    if (presentFlags & 4) f.writeSingle(presentSingle);
    if (presentFlags & 8) f.writeInt32(color1);
    if (presentFlags & 16) f.writeInt32(color2);
}

void TNLink::read(TvxFile& f) {
    f.readByte(kindFlags);
    target->read(f);
    bool withQuantity = false;
    f.readBool(withQuantity);
    caption.clear();
    captionSet = false;
    if (withQuantity) {
        quantity = TNLinkQuantity::make(this);
        if (!quantity) throw TvxException("Unknown Class-ID");
        quantity->read(f);
        f.readBool(captionSet);
        if (captionSet) f.readCompactUnicodeChars(caption);
    } else {
        quantity.reset();
        f.readCompactUnicodeChars(caption);
    }
    presentFlags = 0;
    f.readWord(presentFlags);
    presentByte = 0;
    maxCaptionLength = -1;
    presentSingle = 1.0f;
    color1 = 1;
    color2 = 1;
    if (presentFlags & 1) f.readByte(presentByte);
    if (presentFlags & 2) f.readSmallInt(maxCaptionLength);
    if (presentFlags & 4) f.readSingle(presentSingle);
    if (presentFlags & 8) f.readInt32(color1);
    if (presentFlags & 16) f.readInt32(color2);
}

std::unique_ptr<TNLink> TNLink::clone() const {
    auto link = std::make_unique<TNLink>();
    copyTo(*link);
    return link;
}

void TNLink::copyTo(TNLink& link) const {
    link.kindFlags = kindFlags;
    link.fromDoc = fromDoc;
    link.target = target->clone();
    link.target->setLinkOwner(&link);
    link.state = state;
    link.quantity = quantity ? quantity->clone() : nullptr;
    link.caption = caption;
    link.captionSet = captionSet;
    link.presentFlags = presentFlags;
    link.presentByte = presentByte;
    link.maxCaptionLength = maxCaptionLength;
    link.presentSingle = presentSingle;
    link.color1 = color1;
    link.color2 = color2;
}

bool TNLink::inDoc() const { return ownerList && ownerList->owner && ownerList->ownerIsDoc; }

std::string TNLink::targetId() const { return isSubLine() ? std::string() : target->targetId(); }

std::string TNLink::subLineName() const { return unicodeCharsToUtf8(target->outside()); }

std::string TNLink::linkText() const {
    if (isSubLine()) {
        std::string name = subLineName();
        name.resize(name.size() >= 3 ? name.size() - 3 : 0);
        return subPrefix + name;
    }
    return target->targetId();
}

std::string TNLink::docFilePath() const {
    const std::string id = targetId();
    return (id.empty() || !vx) ? std::string() : vx->findDocFile(id);
}

std::string TNLink::subLinePath() const {
    if (!isSubLine() || !vx) return {};
    const std::string name = subLineName();
    return name.empty() ? std::string() : joinStoredName(vx->nLinesDir(), name);
}

void TNLink::setDocTarget(const std::string& id, bool resolveNow) {
    kindFlags &= static_cast<uint8_t>(~1);
    target->setDocTarget(id, false);
    if (resolveNow) resolve();
}

void TNLink::setSubTarget(const std::string& name, bool resolveNow) {
    kindFlags |= 1;
    std::string file = name;
    if (extractExtLower(file) != "nl") file += ".nl";
    const TUnicodeCharArray units = utf8ToUnicodeChars(file);
    target->setObjPathTarget(units);
    quantity.reset();
    if (resolveNow)
        resolve();
    else
        setCaption(units, false);
}

void TNLink::setQuantity(bool want, bool resolveNow) {
    if (want && target->allowsQuantity()) {
        if (!quantity) quantity = TNLinkQuantity::make(this);
        if (resolveNow) resolve();
    } else {
        quantity.reset();
    }
}

void TNLink::setCaption(const TUnicodeCharArray& chars, bool isExplicit) {
    const bool visible = std::any_of(chars.begin(), chars.end(), [](char16_t c) { return c > 0x20; });
    caption = visible ? chars : TUnicodeCharArray{u'?'};
    captionSet = isExplicit;
}

TUnicodeCharArray TNLink::displayCaption() const {
    if ((presentFlags & 2) && maxCaptionLength >= 0 && size_t(maxCaptionLength) < caption.size()) {
        TUnicodeCharArray shown(caption.begin(), caption.begin() + maxCaptionLength);
        shown.insert(shown.end(), {u'.', u'.', u'.'});
        return shown;
    }
    return caption;
}

void TNLink::setMaxCaptionLength(int32_t n) {
    if (n > -1) {
        presentFlags |= 2;
        maxCaptionLength = static_cast<int16_t>(std::min<int32_t>(n, INT16_MAX));
    } else {
        presentFlags &= static_cast<uint16_t>(~2);
        maxCaptionLength = -1;
    }
}

void TNLink::resolve() {
    if (isSubLine()) {
        setCaption(target->outside(), false);
        updateState(false);
    } else {
        target->resolve();
    }
}

void TNLink::refresh() {
    if (fromDoc != 0 || inDoc()) target->refresh(true);
}

void TNLink::updateState(bool assumePresent) {
    if (target->refersToDoc()) {
        state = (assumePresent || target->targetFileExists()) ? tsPresent : tsMissing;
    } else if (isSubLine()) {
        const std::string p = subLinePath();
        state = (!p.empty() && fileExists(p)) ? tsPresent : tsMissing;
    }
}

bool TNLink::isMissing(bool force) {
    if (force || state == tsUntested) {
        if (isSubLine()) {
            const std::string p = subLinePath();
            state = (!p.empty() && fileExists(p)) ? tsPresent : tsMissing;
        } else {
            state = target->targetFileExists() ? tsPresent : tsMissing;
        }
    }
    return state == tsMissing;
}

bool TNLink::leadsToNLine(bool noLoad) const {
    // A sub-line link leads to an N-line.
    (void)noLoad;
    return isSubLine();
}

// ---- TNLinks ----------------------------------------------------------------------------------

TNLinks::TNLinks(bool owns) : owns(owns) {}

TNLinks::~TNLinks() { clear(); }

TNLink* TNLinks::linkAt(int32_t index) const {
    return (index >= 0 && index < count()) ? itemAs<TNLink>(index) : nullptr;
}

int32_t TNLinks::add(TObject* item) {
    if (owns) static_cast<TNLink*>(item)->ownerList = this;
    return Tobjs::add(item);
}

void TNLinks::deleteAt(int32_t index) {
    if (owns)
        Tobjs::deleteAt(index);
    else if (index >= 0 && index < count())
        extract(index);
}

void TNLinks::deleteRange(int32_t first, int32_t last) {
    if (owns) {
        Tobjs::deleteRange(first, last);
        return;
    }
    for (int32_t i = std::min(last, count() - 1); i >= std::max(first, 0); --i) extract(i);
}

void TNLinks::clear() {
    std::vector<TObject*> doomed;
    if (owns)
        for (int32_t i = 0; i < count(); ++i) doomed.push_back(getItem(i));
    Tobjs::clear();
    for (TObject* item : doomed) delete item;
}

void TNLinks::write(TvxFile& f) const {
    f.writeInt32(count());
    for (int32_t i = 0; i < count(); ++i) linkAt(i)->write(f);
}

void TNLinks::read(TvxFile& f) {
    int32_t n = 0;
    f.readInt32(n);
    // Each link takes at least a few bytes: a count beyond what is left is a damaged stream.
    if (n < 0 || n > f.size() - f.position()) throw TvxException(streamDamagedText);
    for (int32_t i = 0; i < n; ++i) {
        auto link = std::make_unique<TNLink>();
        link->read(f);
        add(link.release());
    }
}

std::unique_ptr<TNLinks> TNLinks::clone() const {
    auto list = std::make_unique<TNLinks>(owns);
    copyTo(*list);
    return list;
}

void TNLinks::copyTo(TNLinks& list) const {
    list.clear();
    for (int32_t i = 0; i < count(); ++i) list.add(linkAt(i)->clone().release());
}

bool TNLinks::containsId(const std::string& id, int32_t last) const {
    const int32_t end = (last < 0 || last >= count()) ? count() - 1 : last;
    for (int32_t i = 0; i <= end; ++i)
        if (linkAt(i)->targetId() == id) return true;
    return false;
}

void TNLinks::addDocIds(const std::vector<std::string>& ids, bool unique) {
    for (const auto& id : ids) {
        if (unique && containsId(id)) continue;
        add(TNLink::createDoc(id));
    }
}

void TNLinks::addSubLine(const std::string& name) {
    if (!name.empty()) add(TNLink::createSub(name));
}

void TNLinks::addPairs(const std::vector<std::pair<std::string, std::string>>& pairs, bool unique) {
    for (const auto& [id, sub] : pairs) {
        if (!id.empty()) {
            if (unique && containsId(id)) continue;
            add(TNLink::createDoc(id));
        } else if (!sub.empty()) {
            add(TNLink::createSub(sub));
        }
    }
}

void TNLinks::removeId(const std::string& id) {
    for (int32_t i = count() - 1; i >= 0; --i)
        if (linkAt(i)->targetId() == id) deleteAt(i);
}

void TNLinks::removeDuplicates() {
    for (int32_t i = count() - 1; i >= 1; --i)
        if (containsId(linkAt(i)->targetId(), i - 1)) deleteAt(i);
}

bool TNLinks::anyMissing() {
    for (int32_t i = 0; i < count(); ++i)
        if (linkAt(i)->isMissing(true)) return true;
    return false;
}

void TNLinks::resolveAll() {
    for (int32_t i = 0; i < count(); ++i) linkAt(i)->resolve();
}

void TNLinks::refreshAll() {
    for (int32_t i = 0; i < count(); ++i) linkAt(i)->refresh();
}

std::unique_ptr<TfxLinks> TfxLinks::cloneFx() const {
    auto list = std::make_unique<TfxLinks>();
    copyTo(*list);
    return list;
}

// ---- TNLine -----------------------------------------------------------------------------------

TNLine::TNLine(std::string path, bool owning) : TNLinks(owning), path(std::move(path)) {}

std::unique_ptr<TNLine> TNLine::open(const std::string& path, bool owning) {
    auto line = std::make_unique<TNLine>(path, owning);
    if (fileExists(path)) line->load();
    return line;
}

std::unique_ptr<TNLine> TNLine::createFromIds(const std::string& path, bool owning,
                                              const std::vector<std::string>& ids) {
    auto line = std::make_unique<TNLine>(path, owning);
    line->addDocIds(ids, false);
    return line;
}

std::unique_ptr<TNLine> TNLine::createFromPairs(const std::string& path, bool owning,
                                                const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto line = std::make_unique<TNLine>(path, owning);
    line->addPairs(pairs, false);
    return line;
}

std::unique_ptr<TNLine> TNLine::createSearchLine(bool owning, const std::vector<std::string>& ids) {
    return createFromIds(vx ? vx->nLinesDir() + searchLineName() : searchLineName(), owning, ids);
}

std::unique_ptr<TNLine> TNLine::createSelectionLine(bool owning, const std::vector<std::string>& ids) {
    return createFromIds(vx ? vx->nLinesDir() + selectionLineName() : selectionLineName(), owning, ids);
}

void TNLine::load() {
    std::string bytes;
    if (!readFileText(path, bytes)) return;
    loadFromText(bytes);
}

void TNLine::loadFromText(const std::string& bytes) {
    const size_t n = bytes.size();
    size_t pos = 0;
    if (n >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    while (pos < n && bytes[pos] != '\0') {
        size_t end = pos;
        while (end < n && bytes[end] != '\0' && bytes[end] != '\n' && bytes[end] != '\r' && bytes[end] != ' ') ++end;
        const std::string token = bytes.substr(pos, end - pos);
        auto link = std::make_unique<TNLink>();
        if (token.compare(0, subPrefix.size(), subPrefix) == 0) {
            link->setSubTarget(token.substr(subPrefix.size()), false);
        } else if (token.size() == idLength) {
            link->setDocTarget(token, false);
        } else {
            return;  // the list ends at the first token that is no link
        }
        add(link.release());
        pos = end;
        while (pos < n && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
    }
}

void TNLine::save() {
    std::string text;
    for (int32_t i = 0; i < count(); ++i) text += linkAt(i)->linkText() + "\r\n";
    auto stream = TfileStreamX::createOrOpen(path);
    stream->writeBuffer(text.data(), static_cast<int64_t>(text.size()));
    stream->truncate();
}

void TNLine::reset(const std::string& newPath, bool keepInfos) {
    clear();
    selectedIndex = -1;
    path = newPath;
    if (!keepInfos) infos.items.clear();
}

void TNLine::checkFile() {
    if (!fileExists(path)) reset("", false);
}

std::string TNLine::fileName() const { return extractName(path); }

std::string TNLine::outerName() const { return infos.items.empty() ? fileName() : infos.items.front().name; }

int32_t TNLine::outerPosition() const { return infos.items.empty() ? selectedIndex : infos.items.front().position; }

std::unique_ptr<TNLine> TNLine::cloneLine() const {
    auto line = std::make_unique<TNLine>(std::string(), owns);
    copyTo(*line);
    return line;
}

bool TNLine::isHelpLine(const std::string& name) {
    return name == "help.nl" || name == "help_script.nl" || name == "help_script_basicStatements.nl" ||
        name == "help_script_math.nl";
}

bool TNLine::isHelpOrTempLine(const std::string& name) {
    return isHelpLine(name) || name == searchLineName() || name == selectionLineName();
}

bool TNLine::isSpecialLine(const std::string& name) {
    return isHelpOrTempLine(name) || name == unreadableLineName() || name == restoredLineName();
}

// ---- Tutf8Text --------------------------------------------------------------------------------

std::vector<std::string> Tutf8Text::lines() const {
    std::vector<std::string> result;
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
        result.push_back(text.substr(start, end - start));
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return result;
}

TUnicodeCharArray Tutf8Text::unicodeChars() const { return utf8ToUnicodeChars(text); }

// ---- TreadMemoryStream ------------------------------------------------------------------------

void TreadMemoryStream::setData(const void* data, int64_t size) {
    data_ = static_cast<const uint8_t*>(data);
    size_ = data ? std::max<int64_t>(size, 0) : 0;
    position_ = 0;
}

void TreadMemoryStream::trimTrailingZeros() {
    while (size_ > 0 && data_[size_ - 1] == 0) --size_;
    position_ = std::min(position_, size_);
}

int64_t TreadMemoryStream::read(void* buffer, int64_t count) {
    const int64_t n = std::clamp<int64_t>(size_ - position_, 0, std::max<int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TreadMemoryStream::write(const void*, int64_t) { return 0; }

int64_t TreadMemoryStream::seek(int64_t offset, TSeekOrigin origin) {
    int64_t target = offset;
    if (origin == TSeekOrigin::soCurrent)
        target += position_;
    else if (origin == TSeekOrigin::soEnd)
        target += size_;
    if (target < 0) return -1;
    position_ = target;
    return position_;
}

void TreadMemoryStream::setSize(int64_t newSize) {
    // The memory belongs to someone else: the stream can only be shortened.
    if (newSize >= 0 && newSize < size_) size_ = newSize;
    position_ = std::min(position_, size_);
}

}  // namespace trevix
