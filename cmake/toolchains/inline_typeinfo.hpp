// MinGW's libstdc++ 12 defines `type_info::operator==` both in its library and, for C++23, in its
// header. Unoptimised code would emit the second and fail to link, so it is always inlined.
#pragma once

#include <bits/exception.h>

#pragma clang attribute push(__attribute__((always_inline)), apply_to = function)
#include <typeinfo>
#pragma clang attribute pop
