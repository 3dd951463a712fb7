#include "trevix/core/vxCfgFile.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"

#include <cstring>

namespace trevix {

namespace {
// The three currency signs of the money record, in their stored order.
constexpr uint16_t moneySigns[3] = {36, 163, 165};  // "$", "£", "¥"
constexpr int32_t moneyRecordSize = 2 + 1 + 2 + 3 * 4;
constexpr int32_t rectRecordSize = 18;
}  // namespace

TcfgFile::TcfgFile(std::string path) : path_(std::move(path)) {}

TcfgFile::~TcfgFile() { close(); }

void TcfgFile::open() {
    if (file_) return;
    if (fileExists(path_)) {
        std::unique_ptr<TvxFile> f;
        try {
            f = TvxFile::openReadWrite(path_);
        } catch (...) {
            f.reset();
        }
        if (!f || !f->stream()) {
            // Held by another process or unreadable: the store is given up, the next start
            // makes a new one.
            deleteFile(path_);
            if (vx) vx->frame().haltProcess(0);
            throw TvxException("settings store cannot be opened: " + path_);
        }
        file_ = std::move(f);
    } else {
        file_ = TvxFile::createFile(path_);
        file_->writeInt32(formatVersion);
        file_->writeInt32(endKey);
    }
}

void TcfgFile::close() { file_.reset(); }

bool TcfgFile::findKey(int32_t key) {
    int32_t length = 0;
    return findKey(key, length);
}

bool TcfgFile::findKey(int32_t key, int32_t& length) {
    open();
    const int64_t size = file_->size();
    file_->rewind();
    readVersion_ = 0;
    if (size < 4) return false;
    file_->readInt32(readVersion_);
    for (int i = 0; i < maxRecords; ++i) {
        const int64_t pos = file_->position();
        if (pos + 4 > size) return false;
        int32_t recordKey = 0;
        file_->readInt32(recordKey);
        if (recordKey == endKey) {
            file_->skip(-4);  // stand on the end key
            return false;
        }
        if (pos + 8 > size) return false;
        int32_t recordLength = 0;
        file_->readInt32(recordLength);
        // A record that reaches beyond the file ends the search: nothing after it can be trusted.
        if (recordLength < 0 || pos + 8 + recordLength > size) return false;
        if (recordKey == key) {
            length = recordLength;
            return true;
        }
        file_->skip(recordLength);
    }
    return false;
}

bool TcfgFile::storeByte(int32_t key, uint8_t value) {
    int32_t length = 0;
    if (findKey(key, length)) {
        if (length != 1) return false;
        file_->writeByte(value);
        return true;
    }
    // findKey stands on the end key when it met one.
    const int64_t pos = file_->position();
    if (pos < 4 || pos + 4 > file_->size()) return false;
    int32_t next = 0;
    file_->readInt32(next);
    if (next != endKey) return false;
    file_->skip(-4);
    file_->writeInt32(key);
    file_->writeInt32(1);
    file_->writeByte(value);
    file_->writeInt32(endKey);
    return true;
}

bool TcfgFile::findPayload(int32_t key, int32_t expectedLength) {
    int32_t length = 0;
    return findKey(key, length) && length == expectedLength;
}

template <class T>
bool TcfgFile::getFixed(int32_t key, int32_t length, T& value, void (TvxFile::*read)(T&)) {
    if (!findPayload(key, length)) return false;
    (file_.get()->*read)(value);
    return true;
}

bool TcfgFile::getByte(int32_t key, uint8_t& value) { return getFixed(key, 1, value, &TvxFile::readByte); }

bool TcfgFile::getBool(int32_t key, bool& value) { return getFixed(key, 1, value, &TvxFile::readBool); }

bool TcfgFile::getBuffer(int32_t key, void* data, int32_t size) {
    if (size < 0 || !findPayload(key, size)) return false;
    file_->readBuf(data, size);
    return true;
}

bool TcfgFile::getInt32(int32_t key, int32_t& value) { return getFixed(key, 4, value, &TvxFile::readInt32); }

bool TcfgFile::getColorArgb(int32_t key, Tcolor32& value) { return getFixed(key, 4, value, &TvxFile::readColor); }

bool TcfgFile::getColor(int32_t key, uint32_t& toolkitColor) {
    Tcolor32 argb = 0;
    if (!getColorArgb(key, argb)) return false;
    toolkitColor = argbToColor(argb);
    return true;
}

bool TcfgFile::getDouble(int32_t key, double& value) { return getFixed(key, 8, value, &TvxFile::readDouble); }

bool TcfgFile::getString(int32_t key, std::string& value) {
    int32_t length = 0;
    if (!findKey(key, length) || length < 4) {
        value.clear();
        return false;
    }
    int32_t n = 0;
    file_->readInt32(n);
    if (n != length - 4) {
        value.clear();
        return false;
    }
    std::string s;
    file_->readChars(s, n);
    value = readVersion_ <= 1 ? ansiToUtf8(s) : s;
    return true;
}

bool TcfgFile::getWideString(int32_t key, TUnicodeCharArray& value) {
    int32_t length = 0;
    if (!findKey(key, length) || length < 2) {
        value.clear();
        return false;
    }
    const int64_t start = file_->position();
    int16_t count = 0;
    file_->readSmallInt(count);
    const int64_t body = count < 0 ? -int64_t(count) : 2 * int64_t(count);
    if (2 + body != length) {
        value.clear();
        return false;
    }
    file_->seekTo(static_cast<int32_t>(start));
    file_->readCompactUnicodeChars(value);
    return true;
}

std::unique_ptr<TMemoryStream> TcfgFile::getMemStream(int32_t key) {
    int32_t length = 0;
    if (!findKey(key, length) || length < 4) return nullptr;
    const int64_t start = file_->position();
    int32_t n = 0;
    file_->readInt32(n);
    if (n != length - 4) return nullptr;
    file_->seekTo(static_cast<int32_t>(start));
    auto ms = std::make_unique<TMemoryStream>();
    file_->readMemStream(*ms);
    ms->seek(0, TSeekOrigin::soBeginning);
    return ms;
}

bool TcfgFile::getRect(int32_t key, TformPlacement& value) {
    if (!findPayload(key, rectRecordSize)) return false;
    file_->readSingleRectRec(value);
    return true;
}

bool TcfgFile::getMoneyRecord(int32_t key, TmoneyRecordBytes& value) {
    int32_t length = 0;
    if (!findKey(key, length) || length < 5) return false;
    uint16_t unit = 0, pairs = 0;
    bool flag = false;
    file_->readWord(unit);
    file_->readBool(flag);
    file_->readWord(pairs);
    if (length != 5 + 4 * int32_t(pairs)) return false;
    TmoneyRecordBytes r = value;
    std::memcpy(&r[0], &unit, 2);
    r[2] = flag ? 1 : 0;
    for (uint16_t i = 0; i < pairs; ++i) {
        uint16_t sign = 0, code = 0;
        file_->readFields(sign, code);
        for (int s = 0; s < 3; ++s)
            if (sign == moneySigns[s]) std::memcpy(&r[3 + 2 * s], &code, 2);
    }
    value = r;
    return true;
}

void TcfgFile::beginWrite() {
    open();
    file_->clear();
    file_->rewind();
    file_->writeInt32(formatVersion);
}

void TcfgFile::beginRecord(int32_t key, int32_t length) {
    open();
    file_->seekEnd();
    file_->writeInt32(key);
    file_->writeInt32(length);
}

template <class T>
void TcfgFile::putFixed(int32_t key, int32_t length, T value, void (TvxFile::*write)(T)) {
    beginRecord(key, length);
    (file_.get()->*write)(value);
}

void TcfgFile::putByte(int32_t key, uint8_t value) { putFixed(key, 1, value, &TvxFile::writeByte); }

void TcfgFile::putBool(int32_t key, bool value) { putFixed(key, 1, value, &TvxFile::writeBool); }

void TcfgFile::putBuffer(int32_t key, const void* data, int32_t size) {
    beginRecord(key, size);
    file_->writeBuf(data, size);
}

void TcfgFile::putInt32(int32_t key, int32_t value) { putFixed(key, 4, value, &TvxFile::writeInt32); }

void TcfgFile::putColorArgb(int32_t key, Tcolor32 value) { putFixed(key, 4, value, &TvxFile::writeColor); }

void TcfgFile::putColor(int32_t key, uint32_t toolkitColor) {
    putColorArgb(key, colorToArgb(resolveColor(toolkitColor)));
}

void TcfgFile::putDouble(int32_t key, double value) { putFixed(key, 8, value, &TvxFile::writeDouble); }

void TcfgFile::putString(int32_t key, const std::string& value) {
    beginRecord(key, 4 + static_cast<int32_t>(value.size()));
    file_->writeString(value);
}

void TcfgFile::putWideString(int32_t key, const TUnicodeCharArray& value) {
    // The compact form's size is known only once written: write it to memory first.
    auto mem = TvxFile::createMemory();
    mem->writeCompactUnicodeChars(value);
    const int32_t size = static_cast<int32_t>(mem->size());
    std::string bytes(static_cast<size_t>(size), '\0');
    mem->rewind();
    mem->readBuf(bytes.data(), size);
    beginRecord(key, size);
    file_->writeBuf(bytes.data(), size);
}

void TcfgFile::putMemStream(int32_t key, const TMemoryStream* value) {
    const int64_t n = value ? const_cast<TMemoryStream*>(value)->size() : 0;
    beginRecord(key, 4 + static_cast<int32_t>(n));
    file_->writeMemStream(value);
}

void TcfgFile::putRect(int32_t key, const TformPlacement& value) {
    beginRecord(key, rectRecordSize);
    file_->writeSingleRectRec(value);
}

void TcfgFile::putMoneyRecord(int32_t key, const TmoneyRecordBytes& value) {
    beginRecord(key, moneyRecordSize);
    uint16_t unit = 0;
    std::memcpy(&unit, &value[0], 2);
    file_->writeWord(unit);
    file_->writeBool(value[2] != 0);
    file_->writeWord(3);
    for (int s = 0; s < 3; ++s) {
        uint16_t code = 0;
        std::memcpy(&code, &value[3 + 2 * s], 2);
        file_->writeWord(moneySigns[s]);
        file_->writeWord(code);
    }
}

void TcfgFile::endWrite() {
    open();
    file_->seekEnd();
    file_->writeInt32(endKey);
    close();
}

}  // namespace trevix
