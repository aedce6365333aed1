// Waits on an atomic, in a header of the C kind's name.
#pragma once

#include <atomic>

inline void wait_for_change(std::atomic<int>& value) { value.wait(0); }
