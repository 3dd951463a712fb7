// The table editor control: a QTableView whose cells come from a grid data model (TbaseGdm). The
// model says what each cell holds; the grid draws it so and edits it in place with a matching
// editor (line edit, check box, drop-down list, integer or float field, colour button, "Edit"
// button), writing values back to the model.
#pragma once

#include <QTableView>
#include <functional>
#include <memory>

#include "trevix/dialogs/vxGdm.h"

namespace trevix {

class TgdmItemModel;

// The editors of the number and colour cells, made through these so that the program's own spin
// edits and colour button can take the place of the plain widgets. An editor shows and takes its
// value through the widget's "value" property (int for integers, double for floats, uint
// 0xAARRGGBB for colours).
struct TgridEditorMakers {
    std::function<QWidget*(QWidget* parent)> intEditor;
    std::function<QWidget*(QWidget* parent, const TgdmFloatSetup& setup)> floatEditor;
    std::function<QWidget*(QWidget* parent)> colorEditor;
};
TgridEditorMakers& gridEditorMakers();

class TvxGrid : public QTableView {
public:
    explicit TvxGrid(QWidget* parent = nullptr);
    ~TvxGrid() override;

    // Ends editing and shows the model's cells (nullptr: none).
    void setModel(TbaseGdm* model);
    TbaseGdm* gdm() const { return gdm_; }
    // Called with a cell's button target when its "Edit" button is clicked.
    std::function<void(const TgdmButtonTarget& target)> onButtonValues;

    // The cell at a point of the viewport; false when there is none.
    bool cellAt(double x, double y, int32_t& col, int32_t& row) const;
    bool cellEditable(int32_t row, int32_t col) const;
    int32_t cellKind(int32_t row, int32_t col) const;
    // The background of a cell that is neither edited nor selected.
    QColor cellBackground(int32_t row, int32_t col) const;
    void autoSizeColumns();

    // Rows and columns, each as the model allows (a model that agrees has changed itself; the grid
    // then shows its new counts). The current row stays on an inserted row; the new column
    // becomes the current one.
    void insertRowBelow();
    void insertColumnAfter();
    // The selected rows are offered to the model, which may shrink the range first.
    void deleteSelectedRows();
    void deleteCurrentColumn();

    int32_t lastClickCol = -1;
    int32_t lastClickRow = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    TbaseGdm* gdm_ = nullptr;
    std::unique_ptr<TgdmItemModel> items_;
};

}  // namespace trevix
