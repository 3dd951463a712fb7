// The tables' part of the program's start-up: the table class enters the object factory and the
// tree commands learn to make tables.
#pragma once

namespace trevix {

// Idempotent; runs before the system object is created.
void installTables();

}  // namespace trevix
