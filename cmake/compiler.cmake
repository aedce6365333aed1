# How everything is compiled: language, optimisation, hardening, sanitizers and warnings.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR "Clang 19 or later is required: GCC 12 miscompiles temporaries around "
                      "co_await. Run `make build`, or `cmake --preset linux`.")
endif()

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Enough for a readable stack trace; full debug information doubles the time to build.
set(CMAKE_CXX_FLAGS_DEBUG "-gline-tables-only")

# Paths count relative to the checkout, so that several checkouts share one compiler cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_compile_options(-fstack-protector-strong -ffunction-sections -fdata-sections)
add_link_options(-fstack-protector-strong LINKER:--gc-sections)

if(WIN32)
  set(BRISAL_SYSTEM windows)
  add_compile_definitions(_WIN32_WINNT=0x0A00 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  # Boost and Asio take POSIX threads wherever <pthread.h> came before their configuration, which
  # any header of the standard library may bring, and the system's own threads elsewhere. Each
  # class of Asio's keeps one name either way, so a program that mixed the two would join one kind
  # of thread as the other. Their configuration comes first in every source, so that all take the
  # system's own; scripts/check-windows-programs sees that no program names the other kind.
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include boost/asio/detail/config.hpp>")
  # The stack is as large as on Linux, so that what is safe on one system is safe on the other.
  add_link_options(LINKER:--dynamicbase,--high-entropy-va,--nxcompat,--stack,8388608)
  # A map beside each program names the objects that it took and the symbols of each, which
  # scripts/check-windows-programs reads to see that the guards of statics are our own and that no
  # object of ours waits through the thread library.
  add_link_options(LINKER:-Map=$<TARGET_FILE:$<TARGET_PROPERTY:NAME>>.map)
else()
  set(BRISAL_SYSTEM linux)
  add_compile_options(-fPIE)
  add_link_options(-pie LINKER:-z,relro,-z,now LINKER:--as-needed)
endif()

set(BRISAL_SANITIZERS "" CACHE STRING "Value of -fsanitize=, or empty for none")
if(BRISAL_SANITIZERS)
  add_compile_options(-fsanitize=${BRISAL_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=${BRISAL_SANITIZERS})
endif()

add_compile_options(
  -Werror -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Wold-style-cast -Wnon-virtual-dtor
  -Wimplicit-fallthrough -Wformat=2
  -Wno-sign-conversion
  # Leaving a field out of an initialiser is how a record takes its default.
  -Wno-missing-field-initializers)
