// What the colour, symbol and texture lists of one library file share: the shell that hands
// loading, saving, naming, drawing and freeing its items to a behaviour part, and the part's
// base, whose operations do nothing.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxSingleFileLV.h"

class QPainter;

namespace trevix {

class TlibFileLV;
class TlibListEditor;

class TlibFileLvUser {
public:
    // Writes itself into the control's user field; the control owns it from then on.
    explicit TlibFileLvUser(TlibFileLV& control);
    virtual ~TlibFileLvUser() = default;

    virtual std::string libraryRoot() { return {}; }
    virtual void load() {}
    virtual void save() {}
    virtual void itemDeleted(TvxLV::Titem* item) { (void)item; }
    virtual void loadFromFile() {}
    virtual void saveToFile() {}
    virtual void drawPicture(TvxLV::Titem* item, QPainter& p, int squareWidth) {
        (void)item, (void)p, (void)squareWidth;
    }
    virtual QString displayText(const TvxLV::Titem* item) {
        (void)item;
        return {};
    }
};

class TlibFileLV : public TsingleFileLV {
    Q_OBJECT

public:
    explicit TlibFileLV(QWidget* parent = nullptr);
    ~TlibFileLV() override;

    std::unique_ptr<TlibFileLvUser> user;

    std::string libraryRoot() const override;
    void loadItems() override;
    void saveItems() override;
    QString itemAltText(const Titem* item) const override;
    // The part as a library editor; nullptr for a list that does not edit.
    TlibListEditor* listEditor() const;
    void cutSelectedItems() override;

protected:
    void drawItemImage(Titem* item, QPainter& p) override;
    void itemDeleted(Titem* item) override;
};

}  // namespace trevix
