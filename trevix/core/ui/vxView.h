// The main window of the program. It holds the doc views once they exist; until then it is the
// empty frame in which the program runs.
#pragma once

#include <QMainWindow>

namespace trevix {

class TvxView : public QMainWindow {
public:
    TvxView();
    ~TvxView() override;
};

}  // namespace trevix
