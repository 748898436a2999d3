// The OpenGL drivers (Mesa through SDL and EGL) keep allocations that are
// unreachable once they unload; leak reports of them would fail every
// rendering test, so leak detection is off in this test program.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
