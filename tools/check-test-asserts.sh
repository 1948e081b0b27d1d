#!/usr/bin/env bash
# QTest's check macros (QVERIFY, QCOMPARE, QTRY_*, QFAIL, QSKIP, QEXPECT_FAIL) only return from
# the function they are in: inside a GoogleTest test, or a helper or fixture it calls, nothing
# is recorded and the test passes (or, for QSKIP, silently stops checking). Every test here is
# a GoogleTest test, so every source under tests/ counts, helper headers and fixtures as much
# as the test files; only a file run by QTest's own main would be exempt. Prints each use and
# fails when there is one; wait with ASSERT_TRUE(QTest::qWaitFor(...)), fail with
# ADD_FAILURE() or FAIL(), skip with GTEST_SKIP() instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(find tests -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) | sort)
[ ${#sources[@]} -gt 0 ] || exit 0
mapfile -t qtest_run < <(grep -lE '\bQTEST_(APPLESS_|GUILESS_)?MAIN\b' "${sources[@]}" || true)
checked=()
for f in "${sources[@]}"; do
  [[ " ${qtest_run[*]} " == *" $f "* ]] || checked+=("$f")
done
[ ${#checked[@]} -gt 0 ] || exit 0
if grep -nE '\b(QTRY_[A-Z_]+|QVERIFY[A-Z0-9_]*|QCOMPARE[A-Z_]*|QFAIL|QSKIP|QEXPECT_FAIL)\(' "${checked[@]}"; then
  echo "QTest check macros in gtest tests and their helpers cannot fail a test: use gtest assertions" >&2
  exit 1
fi
