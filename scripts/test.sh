#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
export QT_QPA_PLATFORM=offscreen
# a private PostgreSQL server for the server-store cases, stopped however the run ends
eval "$(bash scripts/pg-test-server.sh start)"
trap 'bash scripts/pg-test-server.sh stop "$ZLV_TEST_PG_DIR"' EXIT
ctest --test-dir build --output-on-failure -j2
