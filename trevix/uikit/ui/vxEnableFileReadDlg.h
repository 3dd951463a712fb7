// The dialog shown while a file the program wants to read cannot be opened for reading (another
// application still holds or hides it): the user closes it there and retries, or gives up. On
// Linux a file is "in use" when it cannot be opened for reading.
#pragma once

#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QLabel;

namespace trevix {

class TvxSpacedBtn;

class TenableFileReadDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TenableFileReadDlg(QWidget* parent = nullptr);
    // The file waited for; a picture file (bmp, emf, svg) changes the caption to "Image File".
    void setFile(const std::string& fileName);
    const std::string& fileName() const { return fileName_; }
    void setEvents() override;
    // How long a retry waits before it tries the file (the dialog does not repaint meanwhile).
    int retryDelayMs = 5000;
    TvxSpacedBtn* useFileBtn() const { return useFileBtn_; }

private:
    void useFile();
    std::string fileName_;
    QLabel* label1_;
    QLabel* label2_;
    TvxSpacedBtn* useFileBtn_;
};

// True when a read stream on the file can be made.
bool canOpenForReading(const std::string& path);
// Shows the dialog for the file until it can be read (true) or the user gives up (false).
bool waitUntilReadable(const std::string& path);

}  // namespace trevix
