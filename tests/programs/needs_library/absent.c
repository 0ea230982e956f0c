/* The library the needs_library program imports; the tests never put it beside the engine. */
__declspec(dllexport) int ovabsent_value(void) { return 1; }
