// "Navigation-Line": the non-modal window that walks along an N-line. It shows the line in an
// N-line list, opens the linked docs in its doc window, goes down into sub-lines and back up (R),
// switches to other N-lines, and shows again the docs the window showed before (Root).
#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxNLine.h"
#include "trevix/uikit/ui/vxDlg.h"

class QFrame;

namespace trevix {

class TfocWindow;
class TNLineLv;
class TNLineLvUser1;
class TvxSpacedBtn;
class TvxHelpBtn;

class TNLineDlg : public TvxDlg {
public:
    explicit TNLineDlg(QWidget* parent = nullptr);
    ~TNLineDlg() override;

    // The doc window; nullptr uses the current one at each use.
    TfocWindow* view = nullptr;
    // Doc ids for the Root button, oldest first, with a cursor.
    std::vector<std::string> history;
    int historyCursor = -1;
    std::string nLineName;
    int linkIndex = -1;

    TvxSpacedBtn* rootBtn = nullptr;
    TvxSpacedBtn* prePosBtn = nullptr;
    TvxSpacedBtn* nextPosBtn = nullptr;
    TvxSpacedBtn* superBtn = nullptr;
    TvxSpacedBtn* nLinesBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;
    TNLineLv* lv = nullptr;
    QTimer startTimer;

    // First set-up: the window, the Root history (the ids the window showed before, oldest
    // first, then the one it shows) and the line; the line loads once the dialog shows.
    void open(TfocWindow* view, const TNLine& nLine, const std::vector<std::string>& recentIds,
              const std::string& shownId);
    void showNLine(const TNLine& nLine, bool keepSuper, bool load);
    void openByName(const std::string& name, int index = -1, bool keepSuper = false, bool load = true);
    bool goToLink(int index, bool gate);
    void goPrevious();
    void goNext();
    void goSuper();
    void goRoot();
    void chooseNLine();
    std::string rootNLineName() const;
    std::string nLinePath() const;
    TNLineLvUser1* part() const;

    // Answers to the N-lines dialog: a line is about to be used, was renamed or was deleted.
    static void lineAboutToBeUsed(TNLineDlg* asking, const std::string& name);
    static void lineRenamed(const std::string& oldName, const std::string& newName);
    static void lineDeleted(const std::string& name);
    // The open N-line dialogs, oldest first.
    static const std::vector<TNLineDlg*>& openDialogs();

    // What the dialog asks of the program. Unset entries do nothing (or give nothing).
    struct Tservices {
        // Follows a link in the window: its doc (or gate doc); true when it was shown.
        std::function<bool(TfocWindow* view, TNLink& link, bool gate)> followLink;
        // Shows the library doc of that id (its path empty when missing) without taking the focus.
        std::function<void(TfocWindow* view, const std::string& path)> showDoc;
        // The doc id the window shows; empty for none.
        std::function<std::string(TfocWindow* view)> shownDocId;
        // The N-lines dialog over this one: true with the chosen line's name.
        std::function<bool(TNLineDlg& owner, std::string& name)> chooseNLine;
        // The new-N-line-name dialog with a caption: true with the typed name.
        std::function<bool(QWidget* owner, const std::string& caption, std::string& name)> askName;
        // The insert-docs dialog: true with the chosen doc files.
        std::function<bool(QWidget* owner, TfocWindow* view, std::vector<std::string>& files)> chooseDocs;
    };
    static Tservices& services();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Every way of closing (also Escape) takes the position and saves a modified line.
    void done(int result) override;

private:
    void currentChanged();
    void finishClosing();
    void layoutButtons();
    std::unique_ptr<TNLinks> docsToInsert(bool viewedOnly);
    QFrame* panel_ = nullptr;
    bool keyPressed_ = false;
    bool closed_ = false;
};

}  // namespace trevix
