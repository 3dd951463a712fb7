// The icon and texture libraries on their own: every bitmap of the library, copied to the
// clipboard as symbols or texture links, and pictures imported into it.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TbitmapLibLV;
class TiconLibLv;
class TtexLibLv;

// The list filling the upper part and the buttons below; each library brings its list.
class TbitmapLibDlg : public TvxAlignedDlg {
    Q_OBJECT

public:
    void initDlg() override;
    void setEvents() override;

    QWidget *upperPanel = nullptr, *bottomPanel = nullptr;
    TvxButton *copyBtn = nullptr, *importBtn = nullptr, *closeBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

protected:
    TbitmapLibDlg(QWidget* parent, const char* caption, int32_t helpText);
    // Called by each library's constructor once its list stands in the upper panel.
    void arrange(TbitmapLibLV* list);
    virtual void copySelected() = 0;
    // Imports a picture the user chooses into the library; false when nothing came in.
    virtual bool importPicture() = 0;

    void showEvent(QShowEvent* event) override;

private:
    TbitmapLibLV* list_ = nullptr;
    const int32_t helpText_;
};

class TvxIconLibDlg : public TbitmapLibDlg {
    Q_OBJECT

public:
    explicit TvxIconLibDlg(QWidget* parent = nullptr);
    TiconLibLv* LV = nullptr;

protected:
    void copySelected() override;
    bool importPicture() override;
};

class TvxTexLibDlg : public TbitmapLibDlg {
    Q_OBJECT

public:
    explicit TvxTexLibDlg(QWidget* parent = nullptr);
    TtexLibLv* LV = nullptr;

protected:
    void copySelected() override;
    bool importPicture() override;
};

}  // namespace trevix
