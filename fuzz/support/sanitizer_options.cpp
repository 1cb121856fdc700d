// Built into every fuzz target. Freed memory waits in a small quarantine: the default 256 MiB
// hands every input fresh pages, which cost more than the read itself, while a freed block is
// still caught long after one input's reader has let it go.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
