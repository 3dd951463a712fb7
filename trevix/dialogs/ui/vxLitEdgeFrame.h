// A face's lit edge: off ("Flat") or lit from the right-bottom or the bottom, and its width; "..."
// opens TLitEdgeDlg for the profile, the light contrast and the glossy streak. The edge belongs to
// the face; the frame reaches it only through the accessors its host gives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "trevix/foundation/vxTypes.h"
#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TfaceLighting;
class TvxButton;
class TvxDropDown;
class TvxGroupBox;
class TvxSpinEditFloat;

class TLitEdgeFrame : public QWidget {
    Q_OBJECT

public:
    struct Thost {
        std::function<Tcolor32()> baseColor;
        std::function<TfaceLighting*()> getEdge;
        // Installs an edge in the face (the face keeps a copy); nil removes it.
        std::function<void(const TfaceLighting*)> setEdge;
    };

    explicit TLitEdgeFrame(QWidget* parent = nullptr);
    ~TLitEdgeFrame() override;

    void setHost(Thost host);
    void updateControls(QObject* source = nullptr);

    // After every change to the edge.
    std::function<void()> onChange;

    TvxGroupBox* grpBox = nullptr;
    TvxDropDown* mainCBox = nullptr;
    TvxSpinEditFloat* wEd = nullptr;
    TvxButton* dlgBtn = nullptr;

private:
    void edgeChosen(int index);
    void openDlg();
    void changed();

    Thost host_;
    bool filling_ = false;
};

class TLitEdgeDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    static constexpr std::array<float, 9> profiles = {1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f};
    static constexpr int contrastCount = 14;  // greys 255, 245, ... 125
    struct Tstreak {
        Tcolor32 color;
        uint8_t width;
    };
    static constexpr std::array<Tstreak, 19> streaks = {{
        {0xFF000000, 0},  {0xFF050505, 40}, {0xFF0A0A0A, 40}, {0xFF0F0F0F, 40}, {0xFF14140F, 40},
        {0xFF1E1E19, 60}, {0xFF1E1E19, 40}, {0xFF1E1E19, 25}, {0xFF28281E, 60}, {0xFF28281E, 40},
        {0xFF28281E, 25}, {0xFF323228, 60}, {0xFF323228, 40}, {0xFF4B4B4B, 25}, {0xFF5A5A5A, 25},
        {0xFF787878, 25}, {0xFF969696, 25}, {0xFFC8C8C8, 25}, {0xFFFFFFFF, 25},
    }};
    static constexpr Tcolor32 defaultStreakColor = 0xFF0F0F0F;
    static constexpr uint8_t defaultStreakWidth = 40;
    static Tcolor32 contrastGrey(int index);

    explicit TLitEdgeDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void setup(Tcolor32 baseColor, TfaceLighting& edge);

    std::function<void()> onChange;

    TvxSpinEditFloat* edgeWEd = nullptr;
    TvxDropDown* zsCBox = nullptr;
    TvxDropDown* ambCBox = nullptr;
    TvxDropDown* specCBox = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    void changed();

    TfaceLighting* edge_ = nullptr;
};

}  // namespace trevix
