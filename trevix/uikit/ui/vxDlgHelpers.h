// One vocabulary for the controls of every dialog: values, texts, items, places and events read
// and written without knowing the control's class. Each routine tests the control's class in a
// fixed order and acts on the first that matches; a control it does not serve shows
// "Gui unsupported" and gives a neutral value, so the dialog goes on. Also the program's message
// boxes and the "save as preferred" question.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

class QObject;
class QWidget;

namespace trevix {

class TvxCheckBox;

// The plain message box that a routine shows for a control it does not serve.
void guiUnsupported();

// ---- message boxes: the Windows style word (buttons in the low bits, icon in bits 4 to 6) and
// its results 1 OK, 2 Cancel, 6 Yes, 7 No.
int32_t msgBox(const std::string& text, const std::string& caption, uint32_t flags);
int32_t askOkCancel(const std::string& text);     // "Confirm", 1 or 2
int32_t warnOkCancel(const std::string& text);    // "Warning", 1 or 2
int32_t askYesNo(const std::string& text);        // "Confirm", 6 or 7
int32_t askYesNoCancel(const std::string& text);  // "Confirm", 6, 7 or 2
int32_t showError(const std::string& text);       // "Error", 1
int32_t showInformation(const std::string& text); // "Information", 1

// ---- preferred settings
void setPrefBtnCaption(QObject* button, bool isPreferred);
// 1 when the user agrees to store the shown values as the preferred ones, else 2.
uint16_t askSaveAsPreferred(QObject* button);

// ---- tags
int64_t getTag(QObject* c);
void setTag(QObject* c, int64_t tag);
bool tagIs(QObject* c, int64_t tag);
void* getTagObject(QObject* c);
void setTagObject(QObject* c, const void* obj);
bool tagObjectIs(QObject* c, const void* obj);

// ---- visibility, enabling, focus
bool getVisible(QObject* c);
void setVisible(QObject* c, bool visible);
void setVisibleAll(std::initializer_list<QObject*> controls, bool visible);
void toggleVisible(QObject* c);
bool getEnabled(QObject* c);
void setEnabled(QObject* c, bool enabled);
bool isDisabled(QObject* c);
void setEnabledAll(std::initializer_list<QObject*> controls, bool enabled);
bool isFocused(QObject* c);
void setFocus(QObject* c);
void bringToFront(QObject* c);

// ---- fonts and hints
void setFontName(QObject* c, const QString& name);
void setFontColor(QObject* c, uint32_t color);
void setFontUnderline(QObject* c, bool underline);
void changeFontSize(QObject* c, uint8_t points);
QString getHint(QObject* c);
void setHint(QObject* c, const QString& hint);

// ---- position and size, as doubles; written values are rounded to the nearest pixel, ties to even
double getLeft(QObject* c);
double getTop(QObject* c);
double getWidth(QObject* c);
double getHeight(QObject* c);
void setLeft(QObject* c, double v);
void setTop(QObject* c, double v);
void setWidth(QObject* c, double v);
void setHeight(QObject* c, double v);
void setLeftTop(QObject* c, double left, double top);
double getRight(QObject* c);
double getBottom(QObject* c);
void setRight(QObject* c, double v);
void setBottom(QObject* c, double v);
void setRightMargin(QObject* c, double distance);
void placeLeftOf(QObject* c, QObject* other, double gap);
void stretchToRight(QObject* c, double right);
void stretchToRightMargin(QObject* c, double distance);
void stretchToMirrorMargin(QObject* c);
void stretchToLeftOf(QObject* c, QObject* other, double gap);
double getClientWidth(QObject* c);
double getClientHeight(QObject* c);
void setClientWidth(QObject* c, double v);
void setClientHeight(QObject* c, double v);

// ---- names and captions
QString getName(QObject* c);
QString getCaption(QObject* c);
void setCaption(QObject* c, const QString& caption);
void showWithCaption(QObject* c, const QString& caption);
void setCaptionFit(QObject* c, const QString& caption);
void showWithCaptionFit(QObject* c, const QString& caption);
void setLabelOrHide(QObject* c, const QString& text);

// ---- clicks and check boxes
void setOnClick(QObject* c, std::function<void(QObject*)> handler);
void doClick(QObject* c);
bool getChecked(QObject* c);
void setChecked(QObject* c, bool checked);
void setOnChecked(QObject* c, std::function<void(TvxCheckBox*, bool)> handler);

// ---- texts of edits
QString getText(QObject* c);
bool hasText(QObject* c);
void setText(QObject* c, const QString& text);
bool getModified(QObject* c);
bool getAndClearModified(QObject* c);

// ---- whole numbers (integer fields, progress bars and scroll bars)
int64_t getIntValue(QObject* c);
void setIntValue(QObject* c, int64_t v);
void setIntValueFloat(QObject* c, double v);
int64_t getIntMin(QObject* c);
int64_t getIntMax(QObject* c);
void setIntMin(QObject* c, int64_t v);
void setIntMax(QObject* c, int64_t v);
void setIntRange(QObject* c, int64_t min, int64_t max);
void setIntRangeFromZero(QObject* c, int64_t max);

// ---- items of combo boxes, page controls and containers; data objects are plain pointers
void beginUpdate(QObject* c);
void endUpdate(QObject* c);
void clearItems(QObject* c);
void beginRefill(QObject* c);
int32_t getItemCount(QObject* c);
int32_t getLastIndex(QObject* c);
bool hasAnyItem(QObject* c);
bool isValidIndex(QObject* c, int32_t index);
bool isLastIndex(QObject* c, int32_t index);
void* getItemObject(QObject* c, int32_t index);
void* getLastObject(QObject* c);
int32_t indexOfObject(QObject* c, const void* obj);
int32_t indexOfInt(QObject* c, intptr_t value);
bool containsObject(QObject* c, const void* obj);
bool containsInt(QObject* c, intptr_t value);
bool isItemObjectAt(QObject* c, int32_t index, const void* obj);
int32_t indexOfText(QObject* c, const QString& text);
QString getItemText(QObject* c, int32_t index);
void setItemText(QObject* c, int32_t index, const QString& text);
void assignItems(QObject* c, const QStringList& items);
void deleteItem(QObject* c, int32_t index);
int32_t getItemIndex(QObject* c);
void setItemIndex(QObject* c, int32_t index);
bool hasSelection(QObject* c);
void* getSelectedObject(QObject* c);
QString getSelectedText(QObject* c);
void selectItemByObject(QObject* c, const void* obj);
void selectItemByInt(QObject* c, intptr_t value);
void selectItemByText(QObject* c, const QString& text);
// Selects baseIndex + round((value - start) / step).
void selectByValue(QObject* c, int32_t baseIndex, double start, double value, double step);
void selectByValueFromZero(QObject* c, double start, double value, double step);
// start + (index - baseIndex) * step.
double valueAtIndex(int32_t baseIndex, int32_t index, double start, double step);
double valueAtIndexFromZero(int32_t index, double start, double step);
int32_t addItemObject(QObject* c, const QString& text, const void* obj);
int32_t addItem(QObject* c, const QString& text);
int32_t addItemInt(QObject* c, const QString& text, intptr_t value);
int32_t addEmptyItem(QObject* c, const void* obj);
void addNumberedItems(QObject* c, const QString& prefix, int32_t first, int32_t last);
void addNumbers(QObject* c, int32_t first, int32_t last);

// ---- page controls (a tab widget and its pages)
bool isActivePage(QObject* c, QObject* page);
QWidget* getActivePage(QObject* c);
void setActivePage(QObject* c, QObject* page);
void setActivePageIndex(QObject* c, int32_t index);
int32_t getActivePageIndex(QObject* c);

// ---- combo boxes
bool isDroppedDown(QObject* c);
void setDropDownCount(QObject* c, int32_t count);
void setDropDownWidth(QObject* c, double width);

bool isLabel(QObject* c);
bool isCheckBox(QObject* c);
bool isComboBox(QObject* c);
bool isButton(QObject* c);

}  // namespace trevix
