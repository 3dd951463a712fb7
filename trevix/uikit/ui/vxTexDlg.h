// The "Textures" dialog: a texture picked from the texture library (the texture folders on the
// left, the textures of the chosen folder on the right, the texture chosen before on top), no
// texture, or the library editor.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TselTexDirTree;
class TselTexLV;
class TvxSplitter;
class TvxTexLink;

// A read-only field that shows a texture's bitmap and name.
class TvxNamedTexField : public TvxCustomControl {
    Q_OBJECT

public:
    explicit TvxNamedTexField(QWidget* parent = nullptr);
    ~TvxNamedTexField() override;
    const TvxTexLink& texture() const { return *texture_; }
    // A copy of the link (without its bitmap); repaints.
    void setTexture(const std::string& id, const std::string& name);
    std::function<void(TvxNamedTexField*)> onChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TvxTexLink> texture_;
};

class TvxTexDlg : public TvxAlignedDlg {
    Q_OBJECT

public:
    explicit TvxTexDlg(const std::string& startFolder = std::string(), QWidget* parent = nullptr);
    ~TvxTexDlg() override;

    void setEvents() override;

    QWidget *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
    TvxNamedTexField* prevTexField = nullptr;
    TselTexDirTree* dirTree = nullptr;
    TvxSplitter* splitter1 = nullptr;
    TselTexLV* selTexLV = nullptr;
    TvxButton *cancelBtn = nullptr, *noTexBtn = nullptr, *editBtn = nullptr;

    std::string startFolder;
    bool rememberFolder = false;
    // The chosen texture: its id and name; both empty for "No texture".
    std::string resultId, resultName;

    // The texture-library editor, opened in place of the dialog for a folder; the editor installs
    // it. Without it "Edit" is disabled.
    using TeditTexturesHook = std::function<void(TvxDlg& over, const std::string& folder)>;
    static TeditTexturesHook editTexturesHook;
    // The folder the dialogs opened without one show first; "diverse" until the user picks one.
    static std::string lastTexFolder;
    // The base of the folder tree; empty: the system's textures folder.
    static std::string texturesFolder;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void folderSelected();
};

}  // namespace trevix
