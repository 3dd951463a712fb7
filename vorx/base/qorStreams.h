// Byte streams of the drawing module: the abstract stream, memory, descriptor and file streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorNonCopyable.h"

namespace vorx {

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
// A file that could not be created or opened.
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A sequence of bytes with a position. read and write move at most count bytes and return how
// many they moved; a short transfer is no failure.
class TStream : public TObject, private TNonCopyable {
public:
    TStream() = default;

    virtual int64_t read(void* buffer, int64_t count) = 0;
    virtual int64_t write(const void* buffer, int64_t count) = 0;
    // The new position.
    virtual int64_t seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t size();
    virtual void setSize(int64_t newSize);
    virtual int64_t position() { return seek(0, TSeekOrigin::soCurrent); }
    void setPosition(int64_t pos) { seek(pos, TSeekOrigin::soBeginning); }

    // Whole transfers: EReadError "Stream read error" / EWriteError "Stream write error" when
    // fewer bytes move.
    void readBuffer(void* buffer, int64_t count);
    void writeBuffer(const void* buffer, int64_t count);
    // Copies count bytes from the source's position (count 0: the whole source from its start).
    int64_t copyFrom(TStream& source, int64_t count);
};

// A stream in one growable block of memory. A small block comes from the heap; a large one is
// mapped pages of its own, which grow in place or move without their bytes being copied.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* buffer, int64_t count) override;
    int64_t seek(int64_t offset, TSeekOrigin origin) override;
    int64_t size() override { return static_cast<int64_t>(size_); }
    void setSize(int64_t newSize) override;

    uint8_t* memory() { return data_; }
    const uint8_t* memory() const { return data_; }
    void clear();
    // The whole file; position 0. Failures raise EFOpenError or EReadError.
    void loadFromFile(const std::string& fileName);
    void saveToFile(const std::string& fileName) const;
    // The whole source from its start; position 0.
    void loadFromStream(TStream& source);
    void saveToStream(TStream& target) const;

private:
    // Room for at least n bytes, the bytes held kept; std::bad_alloc when there is none.
    void reserve(size_t n);
    // size n, the bytes past the old size zero.
    void resize(size_t n);
    void release() noexcept;

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool mapped_ = false;
    int64_t position_ = 0;
};

// A stream over an open descriptor that it does not own.
class THandleStream : public TStream {
public:
    explicit THandleStream(int handle) : handle_(handle) {}

    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* buffer, int64_t count) override;
    int64_t seek(int64_t offset, TSeekOrigin origin) override;
    void setSize(int64_t newSize) override;
    int handle() const { return handle_; }

protected:
    int handle_;
};

// Open modes of TFileStream: fmCreate makes a new file (an existing one is emptied).
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;

// A file opened by name; closes its descriptor when destroyed.
class TFileStream : public THandleStream {
public:
    // Raises EFCreateError "Unable to create file "<name>": <system text>" for fmCreate, else
    // EFOpenError "Unable to open file "<name>": <system text>".
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};

}  // namespace vorx
