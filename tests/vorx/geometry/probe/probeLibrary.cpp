// A library built into two folders, each copy answering which folder it was built for.
extern "C" __attribute__((visibility("default"))) int probeFolder() { return PROBE_FOLDER; }
