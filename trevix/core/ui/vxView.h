// The main window of the program, the frame in which it runs.
#pragma once

#include <QMainWindow>

namespace trevix {

class TvxView : public QMainWindow {
public:
    TvxView();
    ~TvxView() override;
};

}  // namespace trevix
