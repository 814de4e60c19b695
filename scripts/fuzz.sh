#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS (default 30).
# Fails when any target finds a crash, a sanitizer report, a broken property, a time-out or a
# leak; the input that did it is kept in build-fuzz/findings/.
# Usage: bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(terminal_reply settings_file phrase_list prepared_report sql_dialect)

bash scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZLV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target fuzzers -j2

mkdir -p build-fuzz/findings
failed=()
for target in "${targets[@]}"; do
  # new inputs go to the working corpus in build-fuzz; the seeds in the repository stay as they are
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s"
  if ! "build-fuzz/fuzz/$target" "$corpus" "fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" 2>"build-fuzz/findings/$target.log"; then
    tail -n 40 "build-fuzz/findings/$target.log"
    failed+=("$target")
  else
    grep -E "^stat::number_of_executed_units|^Done" "build-fuzz/findings/$target.log" || true
  fi
done

if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
  exit 1
fi
echo "fuzzing found nothing"
