#include "vorx/base/qorModule.h"

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorClassUtils.h"
#include "vorx/base/qorImageFormats.h"
#include "vorx/base/qorMessaging.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/base/qorTimeUtils.h"

namespace vorx {

namespace {

TModuleObject<TModuleState> current;

}  // namespace

TModuleState::TModuleState() = default;

TModuleState::~TModuleState() {
    // The messaging leaves the application properties' update list, so it goes before them.
    messaging_.reset();
    progress_.reset();
    progressNullInterface_.reset();
    standardStreams_.reset();
    log.on = false;
    log.stream = nullptr;
    log.ownedStream.reset();
    imageFormats.reset();
    mimeRegistry.reset();
    applicationProperties.reset();
}

TStandardStreams& TModuleState::standardStreams() {
    if (!standardStreams_) standardStreams_ = std::make_unique<TStandardStreams>();
    return *standardStreams_;
}

TProgress& TModuleState::progress() {
    if (!progress_) {
        progressNullInterface_ = std::make_unique<TProgressNullInterface>();
        progress_ = std::make_unique<TProgress>();
        progress_->userInterface = progressNullInterface_.get();
    }
    return *progress_;
}

TMessaging& TModuleState::messaging() {
    if (!messaging_) messaging_ = std::make_unique<TMessaging>();
    return *messaging_;
}

TModuleState& moduleState() {
    return current.get();
}

void moduleFinalize() {
    // The state stays reachable while its parts go, then is forgotten.
    current.release();
}

}  // namespace vorx
