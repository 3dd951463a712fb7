// The pen frame on its own: where a pen is edited with nothing around it. The pen is changed in
// place; the opener's two hooks hear of the frame's kind and width changes.
#pragma once

#include <functional>
#include <memory>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TpenStyle;
class TpenStyleFrame;
class TvxCloseDlgBtn;
struct TstyleOptions;

class TpenMinDlg : public TvxDlg {
    Q_OBJECT

public:
    using Thook = std::function<void(TpenStyleFrame* sender)>;
    // The frame's first (kind) and second (width) change events.
    struct Thooks {
        Thook first;
        Thook second;
    };

    explicit TpenMinDlg(QWidget* parent = nullptr);
    ~TpenMinDlg() override;

    // Binds the frame to pen (not owned) with a copy of the options and hands it the hooks.
    void init(TpenStyle* pen, const TstyleOptions& options, const Thooks& hooks);

    TpenStyleFrame* penFrame = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;

private:
    TpenStyle* pen_ = nullptr;
    std::unique_ptr<TstyleOptions> options_;
    Thooks hooks_;
};

}  // namespace trevix
