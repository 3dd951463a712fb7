// A dialog button that shows a texture of the texture library and opens the texture chooser.
// Without a texture it reads "Find", with one whose bitmap is gone "n.a.".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxButton.h"

namespace trevix {

class TvxTexLink;

class TvxTexBtn : public TvxButton {
    Q_OBJECT

public:
    explicit TvxTexBtn(QWidget* parent = nullptr);
    ~TvxTexBtn() override;

    const TvxTexLink& texture() const { return *texture_; }
    const std::string& textureId() const;
    // A new id drops the bitmap and takes the text; repaints.
    void setTexture(const std::string& id, const std::string& text);
    // Asked before a pick; allow starts true.
    std::function<void(bool& allow)> canPick;
    // After a pick: whether the id changed.
    std::function<void(TvxTexBtn&, bool changed)> onTextureChange;
    // The texture chooser: true with the chosen id (empty for "No texture"), false on Cancel. The
    // system's texture choice (Tvx::pickTexture) unless replaced.
    static std::function<bool(QWidget* over, std::string& id)>& chooseTexture();
    // The text the face shows instead of a bitmap; empty when the bitmap shows.
    QString faceText() const { return faceText_; }

protected:
    void doClick() override;
    void resizeEvent(QResizeEvent* event) override;
    // A right click asks for the texture id as text.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refreshFace();
    std::unique_ptr<TvxTexLink> texture_;
    QString faceText_;
};

}  // namespace trevix
