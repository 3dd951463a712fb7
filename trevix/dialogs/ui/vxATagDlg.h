// "Resource": the keywords and the content reference of a link's or a placeholder doc's target,
// shown read-only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "trevix/uikit/ui/vxDlg.h"

class QScrollArea;
class QTabWidget;

namespace trevix {

class TauthorTagCtrl;
class TucLinesEdit;
class TvxTags;
class Tfocus;

class TatagDlg : public TvxDlg {
public:
    explicit TatagDlg(QWidget* parent = nullptr);
    ~TatagDlg() override;

    // Fills the pages; without keywords the content reference is shown first.
    void fill(const std::vector<std::u16string>& keywords, TvxTags* references);

    QTabWidget* pageBook = nullptr;
    TucLinesEdit* kwEdit = nullptr;
    QScrollArea* authorBox = nullptr;
    TauthorTagCtrl* authorCtrl() const { return authorCtrl_.get(); }

private:
    std::unique_ptr<TauthorTagCtrl> authorCtrl_;
    // An empty reference shown when the target has none.
    std::unique_ptr<TvxTags> emptyTags_;
};

// Shows the dialog modally over parent.
void showResourceDlg(const std::vector<std::u16string>& keywords, TvxTags* references, QWidget* parent = nullptr);
// The resource of a placeholder doc without target: its keywords and its content reference.
void showDocResource(Tfocus& doc, QWidget* parent = nullptr);

}  // namespace trevix
