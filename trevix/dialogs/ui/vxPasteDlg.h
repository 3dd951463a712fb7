// "Choose a Paste Format": the modal choice among the ways a clipboard content can be pasted.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "trevix/uikit/ui/vxDlg.h"

class QButtonGroup;
class QGroupBox;

namespace trevix {

class TpasteDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TpasteDlg(QWidget* parent = nullptr);

    // The formats as radio items, selected checked; the group sized to them and the dialog to
    // the group.
    void fill(const QStringList& formats, int32_t selected);
    // The checked index; -1 for none.
    int32_t checkedIndex() const;
    // Shows the formats modally; the index checked when the dialog closed.
    static int32_t choose(const QString& question, const QStringList& formats, int32_t selected,
                          QWidget* parent = nullptr);

    QGroupBox* RadioGroup = nullptr;
    QButtonGroup* buttons = nullptr;
    TvxCloseDlgBtn* closeBtn = nullptr;
};

}  // namespace trevix
