// Alternative ways of writing the whole unit of a quantity, and the texts of named units.
#pragma once

#include <string>

#include "trevix/quantities/vxQUnit.h"

namespace trevix {

// The i-th alternative of the quantity's type (entry 0 is the base-units entry); false past the end.
bool altUnitAt(Tfnu& q, int i, bool shortList, TaltUnit& alt);
void altUnitReset(Tfnu& q, TaltUnit& alt);
void altUnitSetNamed(TaltUnit& alt, int prefix, int unitIndex);
void altUnitAddSub(TaltUnit& alt, uint16_t qtype, int prefix, int unitIndex);
void altUnitText(const TaltUnit& alt, std::u16string& text);
bool altUnitEqual(const TaltUnit& a, const TaltUnit& b);

// Prefix, symbol and power ("km2"); without a symbol "1" or "(1e<power>)".
void namedUnitText(int prefix, TsymRef symbol, double power, std::u16string& text);
void unitTermText(const TunitTerm& term, std::u16string& text);
bool unitTermEqual(const TunitTerm& a, const TunitTerm& b);

// Sums two (count, step) pairs: count × step of both into a value, the steps into a step. With a
// summed step the value divided by it must be whole within 1e-6 and gives the count (value 0);
// without one the value stays with count 0.
bool stepSum(double count1, double step1, double count2, double step2, double& count, double& step, double& value);

// Forwards for callers that may hold no valid format: empty text or the value unchanged.
void guardedUnitText(Tfnu* f, std::u16string& text);
void guardedUnitSuffix(Tfnu* f, std::u16string& text);
void guardedUnitTextWords(Tfnu* f, std::u16string& text);
long double guardedToVisible(Tfnu* f, long double x);
long double guardedFromVisible(Tfnu* f, long double x);

}  // namespace trevix
