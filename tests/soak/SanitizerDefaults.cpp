// SPDX-License-Identifier: GPL-3.0-or-later
// The soak measures resident memory. The address sanitizer holds every freed block back in
// a quarantine (256 MB by default) before reusing it, so resident memory climbs until the
// quarantine is full: at the churn of a soak that takes minutes, and would read as a leak
// in every run shorter than that. A smaller quarantine fills early in the run; it still
// holds the last seconds of freed blocks, which is where a use after free between the
// panel's threads would land. A quarantine size in ASAN_OPTIONS still overrides this.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__ ((visibility ("default"), used)) const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}
#endif
