# shellcheck shell=bash
# What each test of a check starts with: a tally of its cases, and the closing line that
# scripts/step reads.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/shell.sh"

passed=0
failed=0

pass() {
  printf '✓ %s\n' "$1"
  passed=$((passed + 1))
}

# fail CASE WHAT_HAPPENED
fail() {
  printf '× %s\n%s\n' "$1" "$2" | sed '2,$s/^/    /'
  failed=$((failed + 1))
}

finish() {
  printf 'Tests  %d passed, %d failed\n' "$passed" "$failed"
  ((failed == 0))
}
