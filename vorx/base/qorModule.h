// The state the drawing module's engine base keeps for the whole module, with one owner and one
// lifetime: created on first use, freed by moduleFinalize when the library unloads, in an order
// that lets each part reach the parts it depends on while it goes.
#pragma once

#include <cstdint>
#include <memory>

#include "vorx/base/qorNonCopyable.h"

namespace vorx {

class TStream;
class THandleStream;
class TTextReader;
class TqorApplicationProperties;
class TStringStringMap;
class TProgress;
class TProgressNullInterface;
class TMessaging;
struct TImageFormatsState;

// A module-wide object of class T: made on first use, freed by release() when the library unloads
// (still reachable while its destructor runs), made again by a use after that.
template <class T>
class TModuleObject : private TNonCopyable {
public:
    constexpr TModuleObject() = default;
    T& get() {
        if (!object_) object_ = new T();
        return *object_;
    }
    void release() {
        delete object_;
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

struct TLogState {
    bool on = false;
    TStream* stream = nullptr;
    std::unique_ptr<TStream> ownedStream;  // a log file the log created itself
    int32_t timePrefix = 0;
};

// The process's standard input, output and error, and a text reader over the input.
struct TStandardStreams {
    TStandardStreams();
    ~TStandardStreams();
    std::unique_ptr<THandleStream> input;
    std::unique_ptr<THandleStream> output;
    std::unique_ptr<THandleStream> error;
    std::unique_ptr<TTextReader> inputReader;
};

class TModuleState : private TNonCopyable {
public:
    TModuleState();
    ~TModuleState();

    // Created on first request (applicationProperties()); freed last.
    std::unique_ptr<TqorApplicationProperties> applicationProperties;
    // Created on first use (mimeRegistry()).
    std::unique_ptr<TStringStringMap> mimeRegistry;
    // The image formats' filter lists and URL handlers; created on first use (initImageFormats()).
    std::unique_ptr<TImageFormatsState> imageFormats;
    TLogState log;

    TStandardStreams& standardStreams();
    TProgress& progress();
    TMessaging& messaging();

private:
    std::unique_ptr<TStandardStreams> standardStreams_;
    std::unique_ptr<TProgressNullInterface> progressNullInterface_;
    std::unique_ptr<TProgress> progress_;
    std::unique_ptr<TMessaging> messaging_;
};

TModuleState& moduleState();
// Frees everything the module holds, as when it unloads: the log stops, the application
// properties and registries go. The next use starts afresh.
void moduleFinalize();

}  // namespace vorx
