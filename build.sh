#!/bin/sh
# Builds QZ-VESKA and QZ-CFG and runs one of the project's tasks.
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh demo   install what is missing, build the programs, run qz-veska on the demo board
#   ./build.sh build  install what is missing, build
#   ./build.sh package  install what is missing, build the programs, then the Debian package into build/package
set -eu
cd "$(dirname "$0")"
task=${1:-test}
BUILD_DIR=${BUILD_DIR:-build}

# Building the two programs and the board writer needs only these (minizip
# and zlib write the zipped FILELIST; pkg-config finds minizip).
PROGRAM_PACKAGES="g++ cmake make pkg-config libncurses-dev libminizip-dev zlib1g-dev"
# The Debian package: dpkg-shlibdeps (dpkg-dev), which CPack runs through file.
PACKAGE_PACKAGES="dpkg-dev file"
# The test suite: GoogleTest, tmux for the terminal tests, groff and man for
# the manual pages, clang with its libFuzzer run-time for the fuzz targets,
# GNU time, setpriv (util-linux) for the tests run as nobody, lintian and
# systemd-analyze for the package and its units, python3 and tidy to check
# the JSON and HTML renditions, unzip and python3-feedparser to check the
# zipped FILELIST and the Atom feed (the browser test also wants chromium, which
# is large: .ci/run installs it; without it that test is skipped).
TEST_PACKAGES="$PROGRAM_PACKAGES $PACKAGE_PACKAGES libgtest-dev tmux groff-base man-db clang libclang-rt-14-dev
  time util-linux lintian systemd python3 tidy unzip python3-feedparser"

case "$task" in
  test|build) packages=$TEST_PACKAGES testing=ON ;;
  demo) packages=$PROGRAM_PACKAGES testing=OFF ;;
  package) packages="$PROGRAM_PACKAGES $PACKAGE_PACKAGES" testing=OFF ;;
  *)
    echo "usage: ./build.sh test|demo|build|package" >&2
    exit 2
    ;;
esac

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
  else
    echo "Missing build packages. Run as root:"
    echo "  apt-get install -y$missing"
    exit 1
  fi
fi

cmake -S . -B "$BUILD_DIR" -DBUILD_TESTING=$testing ${CMAKE_ARGS:-} >/dev/null

case "$task" in
  test)
    cmake --build "$BUILD_DIR" -j"$(nproc)"
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
    command -v chromium >/dev/null 2>&1 ||
      echo "Skipped: the browser test of the web pages (e2e.web_browser) needs Chromium; run it with: apt-get install chromium"
    ;;
  demo)
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target qz-veska qz-cfg qz-mkboard
    exec tools/run-demo.sh "$BUILD_DIR"
    ;;
  build)
    cmake --build "$BUILD_DIR" -j"$(nproc)"
    ;;
  package)
    cmake --build "$BUILD_DIR" -j"$(nproc)"
    cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/package"
    ;;
esac
