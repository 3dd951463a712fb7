// A library in the place of the interpreter's that has its first entry only: the binding stops at
// the second.
extern "C" void Py_SetProgramName(const void* name) { (void)name; }
