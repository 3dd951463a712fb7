// The rules of the window's split between master view and note panel, and inside the note panel
// between note view and note text: ratio limits, the note layouts and when a resize applies the
// doc's configured split again. A ratio is the first control's share of the parent.
#pragma once

#include <cstdint>
#include <string>

namespace trevix {

// Note layouts (kept in the note splitter's tag).
inline constexpr int32_t noteLayoutUnset = -1;
inline constexpr int32_t noteTextOnly = 0;
inline constexpr int32_t noteCanvasAndText = 1;
inline constexpr int32_t noteCanvasOnly = 2;

// The note layout of a note ratio: 0 text only, 1 canvas only, between both.
int32_t noteLayoutOfRatio(double ratio);
// "TCN", "CN", "TN"; empty for an unset layout (the caption stays).
std::string noteButtonCaption(int32_t layout);

// A ratio outside [0.2, 0.9] clamped to it.
double clampMainRatio(double ratio);
// The splitter ratio the layout keeps: the note panel stays collapsed (1) when the window's ratio
// says so, else a splitter ratio outside [0.2, 0.95] is clamped to [0.2, 0.9].
double keptMainRatio(double mainRatio, double splitterRatio);
// A note doc's ratio outside [0.05, 0.95] becomes 0.8.
double fixNoteRatio(double ratio);
// The note split a layout gives: text only 0, canvas only 1, else the ratio with one outside
// [0.2, 0.95] clamped to [0.2, 0.9].
double noteRatioForLayout(int32_t layout, double ratio);
// A new note ratio that changes nothing: the layout is set and the ratio moves by at most 1/600.
bool noteRatioUnchanged(int32_t layout, double current, double ratio);
// The note ratios of the two arrangements when the window switches from one to the other: text
// only gives both 0, canvas only both 1; with canvas and text the arrangement left keeps the note
// splitter's ratio, which the one entered takes too unless it has a ratio of its own between 0
// and 1.
void switchNoteRatios(int32_t layout, double splitterRatio, double& leaving, double& entering);
// A stacked window grown to more than 1.2 times its last height takes its doc's split again.
bool resizeReappliesSplit(bool sideBySide, int32_t lastHeight, int32_t height);

}  // namespace trevix
