// The settings store cfg.vx: an int32 format version, records of (int32 key, int32 payload
// length, payload), closed by the end key. Reading is by key; writing is always a full rewrite
// (beginWrite, the putters, endWrite).
#pragma once

#include "trevix/foundation/vxTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace trevix {

class TvxFile;
class TMemoryStream;

// The money preferences as held in memory: word unit code, bool flag, then the unit codes meant
// by "$", "£" and "¥" (9 bytes, packed, little-endian).
using TmoneyRecordBytes = std::array<uint8_t, 9>;

class TcfgFile {
public:
    static constexpr int32_t formatVersion = 2;
    static constexpr int32_t endKey = 0x7FFFFFF8;
    // findKey gives up after this many records without the key or the end key.
    static constexpr int maxRecords = 1001;

    // Keeps the path; touches no file.
    explicit TcfgFile(std::string path);
    ~TcfgFile();
    TcfgFile(const TcfgFile&) = delete;
    TcfgFile& operator=(const TcfgFile&) = delete;

    const std::string& path() const { return path_; }
    // The format version read by the last lookup.
    int32_t readVersion() const { return readVersion_; }
    bool isOpen() const { return file_ != nullptr; }

    // Opens the file on first use: an existing file for reading and writing, exclusive; a missing
    // one is created holding the version and the end key. An existing file that cannot be opened
    // is deleted and the process ends (the next start makes a new store).
    void open();
    void close();

    // Positions the stream at the payload of the key's first record and gives its length.
    bool findKey(int32_t key);
    bool findKey(int32_t key, int32_t& length);

    // Getters: true when found; the variable is set only then (getString and getWideString empty
    // it when not found). A record whose length does not fit its kind counts as not found.
    bool getByte(int32_t key, uint8_t& value);
    bool getBool(int32_t key, bool& value);
    bool getBuffer(int32_t key, void* data, int32_t size);
    bool getInt32(int32_t key, int32_t& value);
    // A toolkit colour, stored as opaque ARGB (ARGB 0 reads as "none").
    bool getColor(int32_t key, uint32_t& toolkitColor);
    bool getColorArgb(int32_t key, Tcolor32& value);
    bool getDouble(int32_t key, double& value);
    bool getString(int32_t key, std::string& value);
    bool getWideString(int32_t key, TUnicodeCharArray& value);
    // A new memory stream holding the block's bytes; nullptr when the key is missing.
    std::unique_ptr<TMemoryStream> getMemStream(int32_t key);
    bool getRect(int32_t key, TformPlacement& value);
    bool getMoneyRecord(int32_t key, TmoneyRecordBytes& value);

    // Opens the file, empties it and writes the format version.
    void beginWrite();
    // Putters append key, length and payload at the end of the file.
    void putByte(int32_t key, uint8_t value);
    void putBool(int32_t key, bool value);
    void putBuffer(int32_t key, const void* data, int32_t size);
    void putInt32(int32_t key, int32_t value);
    // System colours are resolved before they are stored.
    void putColor(int32_t key, uint32_t toolkitColor);
    void putColorArgb(int32_t key, Tcolor32 value);
    void putDouble(int32_t key, double value);
    void putString(int32_t key, const std::string& value);
    void putWideString(int32_t key, const TUnicodeCharArray& value);
    void putMemStream(int32_t key, const TMemoryStream* value);  // nullptr writes an empty block
    void putRect(int32_t key, const TformPlacement& value);
    void putMoneyRecord(int32_t key, const TmoneyRecordBytes& value);
    // Appends the end key and closes the file.
    void endWrite();

    // Stores a byte at once outside a full rewrite: the key's record takes the value in place, a
    // missing key is added before the end key. False (the store unchanged) when the key's record
    // has another length or the records cannot be followed to the end key.
    bool storeByte(int32_t key, uint8_t value);

private:
    bool findPayload(int32_t key, int32_t expectedLength);
    // A value of a fixed stored length, read by read when the key holds exactly that many bytes.
    template <class T>
    bool getFixed(int32_t key, int32_t length, T& value, void (TvxFile::*read)(T&));
    // A record of a value of a fixed stored length, written by write.
    template <class T>
    void putFixed(int32_t key, int32_t length, T value, void (TvxFile::*write)(T));
    void beginRecord(int32_t key, int32_t length);

    std::string path_;
    std::unique_ptr<TvxFile> file_;
    int32_t readVersion_ = 0;
};

}  // namespace trevix
