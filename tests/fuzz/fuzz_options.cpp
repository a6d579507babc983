// Sanitizer defaults for the fuzz targets: an allocation above 64 MB fails
// (new(std::nothrow) returns null) instead of ending the run, so a header that
// announces gigabytes exercises the out-of-memory path.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=64:detect_leaks=1";
}
