# shellcheck shell=bash disable=SC2034
# What every script here starts with: strict mode, the two folders, and ways to speak.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=$("$root/scripts/cache-folder")

say() { printf '==> %s\n' "$*"; }

die() {
  printf 'error: %s\n' "$*" >&2
  exit 1
}

# Runs a command and shows its output only if it fails.
quietly() {
  local output
  output=$("$@" 2>&1) && return
  printf '%s\n' "$output" >&2
  die "failed: $*"
}

# Runs a command while holding a named lock, since several checkouts may share the cache.
locked() {
  local name=$1
  shift
  mkdir -p "$cache/locks"
  (
    flock 9
    "$@" 9>&-
  ) 9>"$cache/locks/$name"
}

# Adds an option for the sanitizers of the programs that a script starts, and of theirs:
#   add_sanitizer_option TSAN_OPTIONS NAME=VALUE
add_sanitizer_option() { export "$1=${!1:+${!1}:}$2"; }

# ThreadSanitizer leaves out the handovers inside GLib, whose locks it cannot see.
spare_uninstrumented_libraries() {
  add_sanitizer_option TSAN_OPTIONS "suppressions=\"$root/tests/thread-sanitizer.supp\""
}

# What begins a sanitizer's report of a fault, or of a check that could not be made.
sanitizer_report_pattern='ERROR: [A-Za-z]+Sanitizer|WARNING: ThreadSanitizer|runtime error:|Sanitizer has encountered a fatal error'

# Each program writes its reports into FOLDER, as "sanitizer-report.PID".
send_sanitizer_reports_to() {
  local variable
  for variable in ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
    add_sanitizer_option "$variable" "log_path=\"$1/sanitizer-report\""
  done
}
