# Helpers shared by the fuzz scripts: sourced, not run. Every fuzzer is
# built with clang (libFuzzer, AddressSanitizer, UBSan) in one folder,
# build-fuzz beside the sources.
sources=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$sources/build-fuzz

# prepare_fuzzer TARGET CORPUS: builds the fuzzer and makes its corpus
# folder under build, named in corpus.
prepare_fuzzer() {
  CXX=${FUZZ_CXX:-clang++} cmake -S "$sources" -B "$build" -DHOURGATE_FUZZ=ON \
    -DHOURGATE_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target "$1" -j"$(nproc)" >/dev/null
  corpus=$build/$2
  mkdir -p "$corpus"
}

# run_fuzzer TARGET MAX_LEN [SECONDS [libFuzzer flags...]]: runs it from
# the corpus for SECONDS (default 60); what it finds is kept in build.
run_fuzzer() {
  local target=$1 max_len=$2 seconds=${3:-60}
  shift 2
  shift || true
  "$build/$target" -max_total_time="$seconds" -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$build/" "$@" "$corpus"
}
