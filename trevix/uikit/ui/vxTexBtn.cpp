#include "trevix/uikit/ui/vxTexBtn.h"

#include <QInputDialog>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <string>

#include "trevix/canvas/vxDib32data.h"
#include "trevix/core/vxTvx.h"
#include "trevix/uikit/ui/vxBaseTexLv.h"

namespace trevix {

std::function<bool(QWidget*, std::string&)>& TvxTexBtn::chooseTexture() {
    // The system's texture choice, which shows the dialog over the active window: the button's.
    static std::function<bool(QWidget*, std::string&)> chooser = [](QWidget*, std::string& id) {
        const std::optional<std::string> chosen = vx ? vx->pickTexture() : std::nullopt;
        if (!chosen) return false;
        id = *chosen;
        return true;
    };
    return chooser;
}

TvxTexBtn::TvxTexBtn(QWidget* parent) : TvxButton(parent), texture_(std::make_unique<TvxTexLink>()) {
    QFont bold = font();
    bold.setBold(true);
    const int w = QFontMetrics(bold).horizontalAdvance(QStringLiteral("find")) + 2;
    if (width() < std::max(preferredSize().width(), w)) resize(std::max(preferredSize().width(), w), height());
    refreshFace();
}

TvxTexBtn::~TvxTexBtn() = default;

const std::string& TvxTexBtn::textureId() const { return texture_->id; }

void TvxTexBtn::setTexture(const std::string& id, const std::string& text) {
    if (id == texture_->id) return;
    texture_->releaseBitmap();
    texture_->id = id;
    texture_->name = text;
    refreshFace();
}

void TvxTexBtn::resizeEvent(QResizeEvent* event) {
    TvxButton::resizeEvent(event);
    refreshFace();
}

void TvxTexBtn::refreshFace() {
    faceText_.clear();
    const int fontHeight = std::abs(QFontMetrics(font()).height());
    if (!texture_->id.empty()) {
        texture_->resolve();
        if (texture_->hasPixels()) {
            Tdib32Data& bmp = *texture_->bitmap;
            const int h = std::min(height(), bmp.height() + 4);
            QImage glyph(std::max(width(), 1), std::max(h, 1), QImage::Format_RGB888);
            glyph.fill(backColor());
            QPainter p(&glyph);
            const int bw = std::min(bmp.width(), glyph.width() - 4), bh = std::min(bmp.height(), glyph.height() - 4);
            drawDib32(p, bmp, QRect((glyph.width() - bw) / 2, (glyph.height() - bh) / 2, bw, bh));
            p.end();
            setGlyph(glyph);
            setNumGlyphs(1);
            return;
        }
        faceText_ = QStringLiteral("n.a.");
    } else {
        faceText_ = QStringLiteral("Find");
    }
    // The red border is the transparent colour: a white label with the text.
    QImage glyph(std::max(width(), 1), std::max(std::min(height(), fontHeight + 6), 1), QImage::Format_RGB888);
    glyph.fill(QColor(255, 0, 0));
    QPainter p(&glyph);
    p.fillRect(glyph.rect().adjusted(1, 1, -1, -1), Qt::white);
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(QRect(0, 2, glyph.width(), glyph.height() - 2), Qt::AlignHCenter | Qt::AlignTop, faceText_);
    p.end();
    setGlyph(glyph);
    setNumGlyphs(1);
}

void TvxTexBtn::doClick() {
    TvxButton::doClick();
    bool allow = true;
    if (canPick) canPick(allow);
    if (!allow || !chooseTexture()) return;
    const std::string old = texture_->id;
    std::string id;
    if (!chooseTexture()(window(), id)) return;
    setTexture(id, std::string());
    if (onTextureChange) onTextureChange(*this, id != old);
}

}  // namespace trevix

namespace trevix {

void TvxTexBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        TvxButton::mousePressEvent(event);
        return;
    }
    bool allow = true;
    if (canPick) canPick(allow);
    if (!allow) return;
    const std::string old = texture_->id;
    QInputDialog dlg(window());
    dlg.setWindowTitle(QStringLiteral("Texture-ID (36 characters)"));
    dlg.setLabelText(QString());
    dlg.setTextValue(QString::fromStdString(old));
    if (dlg.exec() != QDialog::Accepted) return;
    // Only a whole id is taken.
    const std::string id = dlg.textValue().toStdString();
    if (id.size() != 36) return;
    setTexture(id, std::string());
    if (onTextureChange) onTextureChange(*this, id != old);
}

}  // namespace trevix
