// The load-progress test opens a real progress window; the toolkit's font library fills its
// process-long cache from the toolkit's own threads, where the display session cannot tell the
// leak checker to look away.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
