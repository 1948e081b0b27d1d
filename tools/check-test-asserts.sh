#!/usr/bin/env bash
# QTest's check macros (QVERIFY, QCOMPARE, QTRY_*) only return from the function when they
# fail: inside a GoogleTest test nothing is recorded and the test passes. Prints each use in a
# file that holds gtest tests and fails when there is one; wait with
# ASSERT_TRUE(QTest::qWaitFor(...)) instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t gtest_files < <(grep -rlE '\bTEST(_F|_P)?\(' tests || true)
[ ${#gtest_files[@]} -gt 0 ] || exit 0
if grep -nE '\b(QTRY_[A-Z_]+|QVERIFY[A-Z0-9_]*|QCOMPARE[A-Z_]*)\(' "${gtest_files[@]}"; then
  echo "QTest check macros in gtest tests cannot fail a test: use gtest assertions" >&2
  exit 1
fi
