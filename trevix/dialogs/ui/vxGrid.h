// The table editor control: a QTableView whose cells come from a grid data model (TbaseGdm). The
// model says what each cell holds; the grid draws it so and edits it in place with a matching
// editor (line edit, check box, drop-down list, the program's integer and float fields, its colour
// button, "Edit" button), writing values back to the model.
#pragma once

#include <QTableView>
#include <functional>
#include <memory>

#include "trevix/dialogs/vxGdm.h"

namespace trevix {

class TgdmItemModel;

class TvxGrid : public QTableView {
public:
    explicit TvxGrid(QWidget* parent = nullptr);
    ~TvxGrid() override;

    // Ends editing and shows the model's cells (nullptr: none).
    void setModel(TbaseGdm* model);
    TbaseGdm* gdm() const { return gdm_; }
    // Called with a cell's button target when its "Edit" button is clicked.
    std::function<void(const TgdmButtonAction& action)> onButtonValues;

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
    // A row or column moved to another index (the ones between close up), and the data rows
    // sorted by a column; the model exchanges its own rows and columns, the grid only asks.
    void moveRow(int32_t from, int32_t to);
    void moveColumn(int32_t from, int32_t to);
    void sortRows(int32_t col, bool ascending);

    int32_t lastClickCol = -1;
    int32_t lastClickRow = -1;

    // With the mouse: a click on a fixed cell above a data column sorts the rows by that column
    // (ascending, then descending on the next click); dragging that cell onto another column
    // moves the column there, dragging a fixed cell left of a data row moves the row. A line
    // shows where it will go.
    bool sortAscendingNext(int32_t col) const { return col != sortedCol_ || !sortedAscending_; }
    // Any cell dragged onto another row moves its row there (in grids without fixed cells).
    bool rowDrag = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // A press on a fixed cell: nothing, the column above which or the row beside which it lies.
    enum class Tgrab : uint8_t { none, column, row };
    Tgrab grab_ = Tgrab::none;
    int32_t grabFrom_ = -1;
    int32_t grabTo_ = -1;
    bool dragging_ = false;
    bool pendingRowDrag_ = false;
    QPoint grabAt_;
    int32_t sortedCol_ = -1;
    bool sortedAscending_ = false;
    // The data column or row a drag at a viewport point would move to.
    int32_t dropIndexAt(const QPoint& p) const;
    TbaseGdm* gdm_ = nullptr;
    std::unique_ptr<TgdmItemModel> items_;
};

}  // namespace trevix
