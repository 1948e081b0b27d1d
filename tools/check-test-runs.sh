#!/usr/bin/env bash
# Checks that every test runs in exactly one run of tools/test.sh, from ctest's listings
# (ctest --show-only=json-v1) in a folder:
#   all-<build>.json  every test a build knows (a program it did not build shows as the
#                     placeholder <program>_NOT_BUILT)
#   run-<run>.json    the tests a run selects
# It fails when a run selects nothing or a program it did not build, when a test that a build
# knows is selected by no run or by two, and when a program has no test in any run (built in
# neither build, or left out of every selection).
#   tools/check-test-runs.sh <folder>
set -euo pipefail
folder=$1
shopt -s nullglob
listings=("$folder"/all-*.json)
selections=("$folder"/run-*.json)
if [ ${#listings[@]} -eq 0 ] || [ ${#selections[@]} -eq 0 ]; then
  echo "check-test-runs: no listings in $folder" >&2
  exit 1
fi

# One line a test: where it was listed, its program (its first label), its name.
tests_of() { # file, what to call its lines
  jq -r --arg from "$2" '.tests[] | [$from,
    ([.properties[]? | select(.name == "LABELS") | .value[]] | first // ""), .name] | @tsv' "$1"
}
{
  for listing in "${listings[@]}"; do tests_of "$listing" all; done
  for selection in "${selections[@]}"; do
    run=$(basename "$selection" .json)
    printf '%s\t\t\n' "${run#run-}" # the run itself, which may select nothing
    tests_of "$selection" "${run#run-}"
  done
} | awk -F '\t' '
  function program(label, name) { return name ~ /_NOT_BUILT$/ ? substr(name, 1, length(name) - 10) : label }
  function fail(text) { if (++failures <= 40) print "check-test-runs: " text > "/dev/stderr" }
  # A value-parameterized test is named after its value, which for a value without a printer
  # is its bytes, addresses included: they differ from one listing to the next.
  function key(name) {
    sub(/  # GetParam\(\) = .*/, "", name)
    sub(/\/[0-9]+-byte object <.*/, "/<object>", name)
    return name
  }
  { $3 = key($3) }
  $1 == "all" {
    programs[program($2, $3)] = 1
    if ($3 !~ /_NOT_BUILT$/) known[$3] = $2
    next
  }
  $3 == "" { runs[$1] += 0; next }
  {
    runs[$1] += 1
    if ($3 ~ /_NOT_BUILT$/) { fail("run " $1 " selects " program($2, $3) ", which its build did not build"); next }
    if (!(($1 SUBSEP $3) in seen)) { seen[$1, $3] = 1; times[$3] += 1; where[$3] = where[$3] " " $1 }
    selected[program($2, $3)] = 1
  }
  END {
    for (run in runs) if (runs[run] == 0) fail("run " run " selects no test")
    for (name in known) {
      if (!(name in times)) fail(name " (" known[name] ") runs in no run")
      else if (times[name] > 1) fail(name " runs in more than one run:" where[name])
    }
    for (p in programs) if (!(p in selected)) fail("test program " p " runs in no run")
    if (failures > 0) { print "check-test-runs: " failures " problems" > "/dev/stderr"; exit 1 }
    n = 0; for (name in known) n++
    printf "check-test-runs: each of %d tests runs in exactly one run\n", n
  }'
