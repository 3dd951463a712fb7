// The program's entry routines and the small globals of the base module.
#pragma once

#include <cstdint>

namespace trevix {

class TvxAppFrame;

// ---- Program entry ----------------------------------------------------------------------------

// The modules' own set-up before anything else runs (blend routines, canvas tables, the direct
// text path, quantity tables) and its end; programMain brackets the program with them, and a
// run without windows (rendering a doc) does the same.
void initModules();
void doneModules();

// Takes the single-instance lock "appMutex_trevix". When another instance holds it, the process
// ends at once with exit code 0 through the frame: nothing is shown, the running instance is
// not activated.
void createAppMutex(TvxAppFrame& frame);
// Initialisation up to a started system object; returns only when Tvx started.
void appInit(TvxAppFrame& frame);
// Marks the system object running and runs the message loop until the application terminates.
void appRun(TvxAppFrame& frame);
// Shut-down; safe when the system object was never created.
void appDone(TvxAppFrame& frame);
// The whole program: lock, appInit and appRun, with appDone as clean-up also when they raise
// (the exception is passed on after it). Returns the exit code, 0.
int programMain(TvxAppFrame& frame);

// ---- Update lock ------------------------------------------------------------------------------
// While the depth is above 0, objects only mark themselves dirty instead of recomputing up to
// their topmost owner.

void resetUpdateLock();
void lockUpdates();
void unlockUpdates();
int32_t updateLockDepth();

// A doc-open result code packed into a word: the code in the high byte, the low byte 1 for a
// success (code below 2), else 0.
uint16_t docOpenResult(uint8_t code);

}  // namespace trevix
