// Sanitizer defaults for the fuzz targets. No allocation cap hides the
// loaders' own size checks: an allocation a header could force beyond them
// is a failure the fuzzer reports (libFuzzer's malloc limit follows its RSS
// limit).
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1";
}
