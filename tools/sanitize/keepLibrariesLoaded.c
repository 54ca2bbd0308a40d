// Linked into the sanitised game only. At shutdown GLFW unloads the GL library and Mesa unloads
// its driver, so by the time LeakSanitizer looks at the heap, the memory the driver keeps for the
// whole process is unreachable and the code that allocated it is gone: its reports name no
// library, or whichever one has since been mapped at those addresses, and no suppression can
// tell them from ours. With every library kept mapped until the process ends, the driver's memory
// stays reachable from its own globals, and the leak reports that remain are the game's.
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
