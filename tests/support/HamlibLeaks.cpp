// Linked into the tests that open Hamlib: Hamlib 4.5 leaves a few small allocations of its
// network rig to the process's end, none of them ours. The sanitizer build reports leaks as
// failures; these it may skip (LeakSanitizer reads this hook if the program defines it).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libhamlib.so\n"; }
