#include "trevix/core/vxLongAction.h"

#include "trevix/core/vxTvx.h"

namespace trevix {

namespace {

void logStep(const std::string& text) {
    if (vx && !text.empty()) vx->logLine("Action", text);
}

}  // namespace

void TvxLongActionDlg::setText(int32_t line, const std::string& text) {
    if (line < 1 || line > 3) return;
    texts_[static_cast<size_t>(line - 1)] = text;
    logStep(text);
    textChanged(line);
}

const std::string& TvxLongActionDlg::text(int32_t line) const {
    static const std::string none;
    return line < 1 || line > 3 ? none : texts_[static_cast<size_t>(line - 1)];
}

void TvxLongActionDlg::setBarMax(int32_t max) {
    barMax_ = max;
    barChanged();
}

void TvxLongActionDlg::setBarPosition(int32_t position) {
    barPosition_ = position;
    logStep(std::to_string(position) + " / " + std::to_string(barMax_));
    barChanged();
}

void TvxLongActionDlg::setBarVisible(bool visible) {
    barVisible_ = visible;
    barChanged();
}

void TvxLongActionDlg::showCloseButton() {
    closeShown_ = true;
    buttonsChanged();
}

void TvxLongActionDlg::setStopButtonVisible(bool visible) {
    stopShown_ = visible;
    buttonsChanged();
}

void TvxLongActionDlg::setStartEnabled(bool enabled) {
    startEnabled_ = enabled;
    buttonsChanged();
}

void TvxLongActionDlg::start() {
    if (started_ || !onStart) return;
    started_ = true;
    startEnabled_ = false;
    buttonsChanged();
    onStart(*this);
}

}  // namespace trevix
