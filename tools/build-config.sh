# The build configurations the scripts share (sourced, not run): the sanitizer build
# that tools/test.sh runs and CI builds, and the run build of tools/run.sh.

# varenta_configure_test SOURCE BUILD [cmake arguments]
# Without the benchmarks: they run in the Release build of tools/bench.sh, never under
# the sanitizers, and linking each of them with the sanitizers cost a tenth of this build.
# Debug information is line tables only (-g1): the sanitizers' reports still name each
# frame's function, file and line, while the build takes a quarter less time and a fifth
# less disk than with full debug information.
varenta_configure_test() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DVARENTA_SANITIZE=ON -DVARENTA_BENCH=OFF "${@:3}" >/dev/null
}

# What every test run sets: any sanitizer report fails it, and the screens draw offscreen.
varenta_test_environment() {
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export QT_QPA_PLATFORM=offscreen
}

# varenta_configure_run SOURCE BUILD [cmake arguments]
varenta_configure_run() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARENTA_TESTS=OFF -DVARENTA_BENCH=OFF \
    "${@:3}" >/dev/null
}

# What tools/run.sh runs: the program, its updater and the test servers.
varenta_run_targets=(Varenta Refitter varenta-testserver)
