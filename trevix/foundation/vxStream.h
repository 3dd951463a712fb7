// Byte streams: the abstract stream, a memory stream and a file stream over a POSIX descriptor.
//
// TvxFile reads and writes every stored value through a TStream. The program's own file stream
// (TfileStreamX, with its retries on files that another process holds) derives from TFileStream.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "trevix/foundation/vxTextError.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// Failures of the stream library itself (not the program's TvxException).
class EStreamError : public TtextError {
public:
    using TtextError::TtextError;
};

class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A file that could not be created or opened; errorCode is the system's error number.
class EFCreateError : public EStreamError {
public:
    EFCreateError(std::string message, int errorCode) : EStreamError(std::move(message)), errorCode(errorCode) {}
    int errorCode;
};

class EFOpenError : public EStreamError {
public:
    EFOpenError(std::string message, int errorCode) : EStreamError(std::move(message)), errorCode(errorCode) {}
    int errorCode;
};

class TMemoryStream;

// A sequence of bytes with a position. read and write move at most count bytes and return how
// many they moved; they never raise for a short transfer.
class TStream : public TObject {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // The stream as a memory stream, without a dynamic cast; nullptr for other streams.
    TMemoryStream* asMemoryStream() const { return asMemory_; }

    virtual int64_t read(void* buffer, int64_t count) = 0;
    virtual int64_t write(const void* buffer, int64_t count) = 0;
    // Returns the new position, or -1 when the stream cannot move there (the position is kept).
    virtual int64_t seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t size();
    // Sets the size; the position is kept, or moved back to the new end when it lay beyond.
    virtual void setSize(int64_t newSize) = 0;

    int64_t position() { return seek(0, TSeekOrigin::soCurrent); }
    void setPosition(int64_t pos) { seek(pos, TSeekOrigin::soBeginning); }

    // Whole transfers: raise EReadError "Stream read error" / EWriteError "Stream write error"
    // when fewer bytes move.
    void readBuffer(void* buffer, int64_t count);
    void writeBuffer(const void* buffer, int64_t count);

    // Copies count bytes from the source's position; count 0 copies the whole source from its
    // start. Returns the number copied; raises when the source has fewer.
    int64_t copyFrom(TStream& source, int64_t count);

protected:
    TMemoryStream* asMemory_ = nullptr;  // set by the memory stream to itself
};

// A typed reader's direct view of a memory stream's bytes, so that it moves small values without
// calling the stream. While the window is open the stream's position is cur - base and its data
// reach at least cur; the stream takes both back, and closes the window, before any of its own
// operations, so that whoever else uses the stream finds it as if every transfer had gone through
// it. A closed window is all null.
struct TmemoryWindow {
    uint8_t* base = nullptr;  // the memory block
    uint8_t* cur = nullptr;  // the position; only moves forward while the window is open
    uint8_t* dataEnd = nullptr;  // the end of the data when the window opened: reads stop here
    uint8_t* blockEnd = nullptr;  // the end of the memory block: writes stop here
};

// A stream in one growable block of memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() { asMemory_ = this; }
    ~TMemoryStream() override;

    int64_t read(void* buffer, int64_t count) final;
    int64_t write(const void* buffer, int64_t count) final;
    int64_t seek(int64_t offset, TSeekOrigin origin) override;
    int64_t size() override {
        settle();
        return size_;
    }
    void setSize(int64_t newSize) override;

    // The bytes 0 .. size-1; valid until the next call that changes the size.
    uint8_t* memory() {
        settle();
        return memory_;
    }
    const uint8_t* memory() const {
        settle();
        return memory_;
    }
    int64_t byteCount() const {
        settle();
        return size_;
    }
    void clear();  // size 0, position 0, memory released
    // Replaces the content with the whole of the source (from its start); position 0.
    void loadFromStream(TStream& source);
    // Writes the whole content to the target at its position.
    void saveToStream(TStream& target) const;

    // Opens a window over the bytes at the position, closing any other one first; false (the
    // window stays closed) when there is no memory block or the position lies outside the data.
    bool openWindow(TmemoryWindow& window);
    // Takes back the position and size of an open window and closes it.
    void settle() const {
        if (window_) closeWindow();
    }

private:
    void reserve(int64_t needed);
    void closeWindow() const;

    uint8_t* memory_ = nullptr;
    mutable int64_t size_ = 0;
    int64_t capacity_ = 0;
    mutable int64_t position_ = 0;
    mutable TmemoryWindow* window_ = nullptr;
};

// A stream over an open POSIX descriptor that it does not own.
class THandleStream : public TStream {
public:
    explicit THandleStream(int handle) : handle_(handle) {}

    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* buffer, int64_t count) override;
    int64_t seek(int64_t offset, TSeekOrigin origin) override;
    int64_t size() override;
    void setSize(int64_t newSize) override;  // raises EStreamError when the system refuses

    int handle() const { return handle_; }

protected:
    int handle_;
};

// Open modes of TFileStream: the low two bits are the access, bits 4 to 7 the sharing, and
// fmCreate makes a new file (an existing one is emptied).
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

// A file opened by name; closes its descriptor when destroyed.
//
// Sharing is kept with advisory whole-file locks (flock), so it holds between the program's own
// streams, also across processes: exclusive and deny-read take an exclusive lock, deny-write a
// shared one, deny-none none. fmCreate takes an exclusive lock before it empties the file.
class TFileStream : public THandleStream {
public:
    // Raises EFCreateError "Unable to create file "<name>": <system text>" for fmCreate, else
    // EFOpenError "Unable to open file "<name>": <system text>".
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;

    const std::string& fileName() const { return fileName_; }

    // Opens the file as the constructor would and returns the descriptor, or -1 with the
    // system's error number in error. A sharing conflict gives EWOULDBLOCK.
    static int openFileHandle(const std::string& fileName, uint16_t mode, int& error);
    // The constructor's failure for a given mode and error number.
    [[noreturn]] static void raiseOpenFailure(const std::string& fileName, uint16_t mode, int error);

protected:
    // Takes over an open descriptor (for subclasses that open the file themselves); the file
    // name stays empty.
    struct AdoptHandle {};
    TFileStream(AdoptHandle, int handle) : THandleStream(handle) {}

    std::string fileName_;
};

}  // namespace trevix
