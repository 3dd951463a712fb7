// Linked into the test programs of the sanitizer build: fontconfig keeps internal caches for the
// life of the process, which the leak checker would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
