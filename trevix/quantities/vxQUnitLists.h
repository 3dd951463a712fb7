// The lists from which the user picks one term of a unit (the kilometre of a speed, the
// millilitre of a volume, a currency) or one side of a ratio, with the choices remembered for the
// run; and the remembered display unit of the display-unit list.
#pragma once

#include <string>
#include <vector>

#include "trevix/quantities/vxQUnit.h"

namespace trevix {

// The i-th alternative for the term's family; false past the end.
bool unitChoiceAt(const TunitTerm& term, int i, TunitTerm& entry);
// The texts of all alternatives of the term, the first equal to the term selected.
void fillUnitChooser(TchoiceList& list, const TunitTerm& term);
void moneyTerm(int currency, int style, TunitTerm& term);
bool currencyChoiceAt(int i, TunitTerm& entry);
void fillCurrencyChooser(TchoiceList& list, int currency, int style);

// One side (0 numerator, 1 denominator) of a ratio of samples: the texts (when withTexts) and, in
// codes, the ratio code each entry stands for (the other side kept).
void fillRatioUnitList(TchoiceList& list, int32_t ratio, int side, bool withTexts, std::vector<int32_t>& codes);

// The display unit chosen last that is none of the fixed alternatives.
TaltUnit& rememberedAltUnit();
// Module start: every remembered choice back to its initial state.
void resetRememberedChoices();

}  // namespace trevix
