// Linked into the test programs of the sanitizer build: fontconfig keeps internal caches and the
// D-Bus library its connection buffers for the life of the process, which the leak checker would
// otherwise report at exit. libXpm leaks a colour name when it refuses some damaged colour tables.
// The embedded Python interpreter keeps objects of a finalised interpreter alive by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus-1\nleak:libXpm\nleak:libpython3.11\n";
}
