// The list of a doc's pre-docs (the docs that lead to it): one row per up-link with the linked
// doc's title centred and, for a top link, its rank at the right. The items and their links
// belong to the pre-docs dialog; the list only paints them.
#pragma once

#include <memory>

#include "trevix/uikit/ui/vxLV.h"

namespace trevix {

class TpreFocsLv;
class TupLink;

// The behaviour base: paints nothing of its own.
class TpreFocsLvUser {
public:
    // Writes itself into the control's user field; the control owns it from then on.
    explicit TpreFocsLvUser(TpreFocsLv& control);
    virtual ~TpreFocsLvUser() = default;
    TpreFocsLv& control;

    virtual QString displayText(const TvxLV::Titem* item) {
        (void)item;
        return {};
    }
    virtual void drawItem(TvxLV::Titem* item, QPainter& painter, const QRect& rect) {
        (void)item, (void)painter, (void)rect;
    }
};

class TpreFocsLv : public TvxLV {
public:
    explicit TpreFocsLv(QWidget* parent = nullptr);
    ~TpreFocsLv() override;

    std::unique_ptr<TpreFocsLvUser> user;

    TupLink* itemLink(const Titem* item) const { return static_cast<TupLink*>(getItemData(item)); }
    QString itemAltText(const Titem* item) const override;
    void drawItem(Titem* item, QPainter& painter, const QRect& rect) override;
};

class TpreFocsLvUser1 : public TpreFocsLvUser {
public:
    explicit TpreFocsLvUser1(TpreFocsLv& control);
    // The linked doc's title; "<id>" for a doc without one.
    QString displayText(const TvxLV::Titem* item) override;
    void drawItem(TvxLV::Titem* item, QPainter& painter, const QRect& rect) override;
};

}  // namespace trevix
