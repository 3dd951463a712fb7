// The program's text viewer: a non-modal window over a read-only (or editable) memo that shows a
// text, remembers its height, its place and the word-wrap choice between openings, and shrinks
// to a short text.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "trevix/uikit/ui/vxDlg.h"


namespace trevix {

class TvxButton;
class TvxMemo;

// Height in pixels a text of these lines needs at font height h (absolute value taken) in a
// window formWidth wide: characters per line c = clamp(2 x formWidth / h, 60, 200); with word
// wrap a line longer than c adds (length div c) lines; (lines + 8) x (h + 2).
int32_t fileViewNeededHeight(const QStringList& lines, int32_t fontHeight, int32_t formWidth, bool wordWrap);

class TucFileViewDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TucFileViewDlg(QWidget* parent = nullptr);

    // Nothing for an empty text; else a new viewer, set up, filled, fitted and shown over the
    // owner. The viewer frees itself when closed.
    static TucFileViewDlg* showText(const QString& text, const TviewDlgParams& cfg);
    // The same for any text: a file shown in the viewer opens it even when the file is empty, so
    // that the person sees that there is nothing in it.
    static TucFileViewDlg* showAnyText(const QString& text, const TviewDlgParams& cfg);

    void setup(const TviewDlgParams& cfg);
    void fill(const QString& text);
    void fitHeight();
    // A "Close" button under the text, for a viewer that is read to the end, such as the licence.
    void addCloseButton();

    TvxMemo* memo = nullptr;
    TvxButton* closeBtn = nullptr;  // only where addCloseButton made it
    bool rememberPlace = false;
    bool rememberWrap = false;
    float openedHeightUnits = 0;

    // What viewers remember for the rest of the run.
    struct Tremembered {
        float minHeight = 32;
        float height = 32;
        float width = 48;
        float firstHalfWidth = -1;  // inches; -1 until the first viewer
        TformPlacement placement;
        uint8_t wordWrap = 3;  // 3: no choice yet
    };
    static Tremembered& remembered();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void restorePlacement();
    int32_t fontHeight() const;
};

}  // namespace trevix
