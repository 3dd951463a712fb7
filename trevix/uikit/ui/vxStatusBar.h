// The status bar of the main window and the dialogs: a colour swatch and two texts, with the id of
// the caller that set them so that only that caller clears them; it repaints only on a change.
#pragma once

#include <QWidget>
#include <functional>

#include "trevix/foundation/vxColors.h"

namespace trevix {

class TvxStatusBar : public QWidget {
    Q_OBJECT

public:
    explicit TvxStatusBar(QWidget* parent = nullptr);

    void setStatus(const QString& text1, const QString& text2, int32_t ownerId, TColor swatch);
    void showStatus(const QString& text1, const QString& text2);
    void clearStatus();
    void clearStatusOf(int32_t ownerId);
    void setText1(const QString& text);
    void setText2(const QString& text);
    void setText2Joined(const QString& a, const QString& b) { setText2(a + b); }
    void clearText1() { setText1({}); }
    void clearText2() { setText2({}); }

    int32_t statusOwner() const { return statusOwner_; }
    TColor swatchColor() const { return swatchColor_; }
    const QString& text1() const { return text1_; }
    const QString& text2() const { return text2_; }
    // Runs after every change; repaints the bar unless replaced.
    std::function<void()> onChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor ownColor() const;
    void changed();
    int32_t statusOwner_ = 0;
    TColor swatchColor_ = clNone;
    QString text1_;
    QString text2_;
};

}  // namespace trevix
