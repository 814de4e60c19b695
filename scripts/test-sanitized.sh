#!/usr/bin/env bash
# The whole test suite once more in a Debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer: the debug-only contracts (Q_ASSERT) run, and any sanitizer report
# fails the run. Expects scripts/install-deps.sh to have run (scripts/test.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan
cmake --build --preset asan
# the test preset sets the display and the sanitizers' options (leaks are not looked for: Qt
# keeps some allocations until exit on purpose; an undefined-behaviour report stops the test)
eval "$(bash scripts/pg-test-server.sh start)"
trap 'bash scripts/pg-test-server.sh stop "$ZLV_TEST_PG_DIR"' EXIT
ctest --preset asan -j2
