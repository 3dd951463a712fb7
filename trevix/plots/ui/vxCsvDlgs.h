// Moving columns of a data list between CSV files and its grid. The import dialog picks a file, its
// separator and one of its columns, and the destination column; the export dialog lists the
// owner's columns with a check box each, in an order the user may change by dragging rows. Neither
// knows the data: the owner answers through callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/dialogs/vxGdm.h"
#include "trevix/uikit/ui/vxDlg.h"

class QLineEdit;

namespace trevix {

class TvxCloseDlgBtn;
class TvxCsvFileReader;
class TvxDropDown;
class TvxFile;
class TvxGrid;
class TvxHelpBtn;
class TvxSpacedBtn;

struct TcsvImportCallbacks {
    std::function<void(int32_t& first, int32_t& last, int32_t& rowLimit)> getColumnRange;
    std::function<void(int32_t& column)> getCurrentColumn;
    std::function<void(int32_t column)> selectColumn;
    std::function<void(int32_t column, std::string& text)> getColumnCaption;
    std::function<void(uint8_t& dataType)> getCurrentDataType;
    // The reader is not yet open; the dialog frees it afterwards.
    std::function<void(TvxCsvFileReader& reader, int32_t sourceColumn, int32_t destinationColumn)> importColumn;
};

struct TcsvExportCallbacks {
    std::function<void(int32_t& first, int32_t& last)> getColumnRange;
    std::function<void(int32_t column, TUnicodeCharArray& text)> getColumnCaption;
    std::function<void(int32_t column, bool& exportable)> isColumnExportable;
    std::function<void(TvxFile& file, const std::vector<int32_t>& columns)> writeColumns;
};

class TimportCsvDlg : public TvxCloseDlg {
public:
    explicit TimportCsvDlg(QWidget* parent = nullptr);
    void run(TcsvImportCallbacks callbacks);

    TvxDropDown* dstColCBox = nullptr;
    QLineEdit* srcFileEd = nullptr;
    TvxSpacedBtn* srcFileDlgBtn = nullptr;
    TvxDropDown* srcColCBox = nullptr;
    TvxDropDown* srcColSepCBox = nullptr;
    TvxSpacedBtn* importBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    // Asks for the file to import (the open-file dialog).
    std::function<std::string()> askFileName;
    // Tells why a file gives no source columns (a message box).
    std::function<void(const std::string&)> tellProblem;

    void refreshSourceColumns();
    void importSelected();

protected:
    void setEvents() override;

private:
    char16_t separator() const;
    TcsvImportCallbacks cb_;
    int32_t first_ = 0;
};

// One row per owner column: a check box and the column's caption.
class TsrcColsGdm : public TbaseGdm {
public:
    int32_t fixedColCount() const override { return 0; }
    int32_t dataColCount() const override { return 2; }
    int32_t fixedRowCount() const override { return 0; }
    int32_t dataRowCount() const override;
    void exchangeRows(int32_t a, int32_t b) override;
    int32_t cellKind(int32_t, int32_t col) const override { return col == 0 ? gdmCheck : gdmText; }
    bool autoSizeCols() const override { return true; }
    bool cellWidthFactor(int32_t row, int32_t col, float& factor) const override;
    void getText(int32_t row, int32_t col, TUnicodeCharArray& text) const override;
    bool getBool(int32_t row, int32_t col) const override;
    void setBool(int32_t row, int32_t col, bool value) override;

    void setup(TcsvExportCallbacks callbacks);
    // The owner's columns of the checked rows, in row order.
    std::vector<int32_t> checkedColumns() const;
    void exportTo(TvxFile& file);

    TcsvExportCallbacks callbacks;
    std::vector<int32_t> colNumbers;
    std::vector<bool> checked;
};

class TexportCsvDlg : public TvxCloseDlg {
public:
    explicit TexportCsvDlg(QWidget* parent = nullptr);
    ~TexportCsvDlg() override;
    void initDlg() override;
    void run(TcsvExportCallbacks callbacks);
    void exportChecked();

    TvxGrid* srcColsGrid = nullptr;
    TvxSpacedBtn* exportBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    // Asks for the file to write (the save dialog for "csv"); empty: cancelled.
    std::function<std::string()> askFileName;
    TsrcColsGdm* model() const { return model_.get(); }

protected:
    void setEvents() override;

private:
    std::unique_ptr<TsrcColsGdm> model_;
};

}  // namespace trevix
