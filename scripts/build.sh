#!/usr/bin/env bash
# build.sh KIND: configures and builds one build folder.
#   release   build/release    optimised, with the tests and benchmarks
#   sanitize  build/sanitize   AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz      build/fuzz       clang with libFuzzer and the sanitizers, fuzz targets only
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
jobs=$(nproc)
case "$kind" in
    release)  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_BENCH=OFF) ;;
    fuzz)     flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_FUZZ=ON -DTAVRIN_TESTS=OFF
                     -DTAVRIN_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
# A compiler cache, where the machine has one, lets several checkouts share their objects.
command -v ccache >/dev/null && flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
target=all
[ "$kind" = fuzz ] && target=fuzz_all
cmake -S "$top" -B "$top/build/$kind" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$top/build/$kind" -j "$jobs" --target "$target"
