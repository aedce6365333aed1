// Lets a thread go, in an implementation file that a header includes.
#include <thread>

inline void let_go(std::thread& thread) { thread.detach(); }
