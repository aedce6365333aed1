// Debian's libfmt was built by GCC, which mangles the name of this one function differently.
#include <fmt/format.h>

template void fmt::detail::vformat_to(buffer<char>&, string_view, format_args, locale_ref);
