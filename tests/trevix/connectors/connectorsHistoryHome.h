// The home of the connector tests that edit docs of the library: the shapes' doc history host
// with the text and the connectors installed.
#pragma once

#include "connectorsTestSupport.h"
#include "docHistoryHost.h"

namespace trevix::testing {

class TwrHistoryHome : public ThistoryShapesHome {
protected:
    void SetUp() override {
        ThistoryShapesHome::SetUp();
        installText();
        installConnectors();
    }
};

}  // namespace trevix::testing
