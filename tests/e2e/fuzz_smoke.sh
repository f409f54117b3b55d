#!/bin/sh
# Smoke run of every fuzz target: a few thousand inputs each, built with clang
# in BUILD_DIR/fuzz. Skips (exit 0, with a message) only when clang or
# libFuzzer's run-time is missing; any crash or broken property fails.
#   sh fuzz_smoke.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || echo clang++)}

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "SKIP: $cxx not found (install clang and libclang-rt-14-dev to run the fuzz targets)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe/probe.cc"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" >"$probe/log" 2>&1; then
  echo "SKIP: $cxx cannot link a libFuzzer program (install libclang-rt-14-dev):"
  head -3 "$probe/log"
  exit 0
fi

FUZZ_CXX=$cxx FUZZ_BUILD_DIR=$build/fuzz FUZZ_RUNS=${FUZZ_SMOKE_RUNS:-3000} TMPDIR=$probe sh "$src/tools/fuzz.sh" 0
