#!/bin/sh
# Builds QZ-VESKA and QZ-CFG and runs one of the project's tasks.
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh demo   install what is missing, build the programs, run qz-veska on the demo board
#   ./build.sh build  install what is missing, build
#   ./build.sh package  install what is missing, build the programs, then the Debian package into build/package
#   ./build.sh cross arm64|armhf   install what is missing, cross-build into build-ARCH, run the tests
#                      under qemu-user, then the package into build-ARCH/package, checked
#   ./build.sh package arm64|armhf   the same without the tests: the package of that architecture
#   ./build.sh test-cross   ./build.sh cross for arm64, then for armhf
set -eu
cd "$(dirname "$0")"
task=${1:-test}
arch=${2:-}
if [ "$task" = test-cross ]; then
  ./build.sh cross arm64
  exec ./build.sh cross armhf
fi
case "$task:$arch" in
  cross:arm64 | cross:armhf | package:arm64 | package:armhf) ;;
  cross:* | package:?*)
    echo "usage: ./build.sh $task arm64|armhf" >&2
    exit 2
    ;;
esac
[ -n "$arch" ] && [ "$arch" = "$(dpkg --print-architecture)" ] && arch=""
# The tests that drop to nobody start the programs as nobody, and the
# emulator must then read the program's file as nobody: a cross build of a
# tree nobody cannot reach (a project under /root) is made in /var/tmp.
if [ "$task" = cross ] && [ -z "${BUILD_DIR:-}" ] && [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1 &&
  ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$PWD" 2>/dev/null; then
  BUILD_DIR=/var/tmp/qz-veska-build-$arch-$(pwd | md5sum | cut -c1-8)
  echo "Note: user nobody cannot reach $PWD, which the tests under emulation need: building in $BUILD_DIR"
fi
BUILD_DIR=${BUILD_DIR:-build${arch:+-$arch}}

# Building the two programs and the board writer needs only these (minizip
# and zlib write the zipped FILELIST; pkg-config finds minizip).
PROGRAM_PACKAGES="g++ cmake make pkg-config libncurses-dev libminizip-dev zlib1g-dev"
# The Debian package: dpkg-shlibdeps (dpkg-dev), which CPack runs through file.
PACKAGE_PACKAGES="dpkg-dev file"
# The test suite: GoogleTest, tmux for the terminal tests, groff and man for
# the manual pages, clang with its libFuzzer run-time for the fuzz targets,
# GNU time, setpriv (util-linux) for the tests run as nobody, lintian and
# systemd-analyze for the package and its units, strace for the system calls
# a run makes (the unit's filter, the web set's syncs), python3 and tidy to
# check the JSON and HTML renditions, unzip and python3-feedparser to check
# the zipped FILELIST and the Atom feed (the browser test also wants
# chromium, which is large: .ci/run installs it; without it that test is
# skipped).
TEST_PACKAGES="$PROGRAM_PACKAGES $PACKAGE_PACKAGES libgtest-dev tmux groff-base man-db clang libclang-rt-14-dev
  time util-linux lintian systemd strace python3 tidy unzip python3-feedparser"

# A cross build (cmake/ARCH.cmake): Debian's cross compilers, the target's
# libraries from its multiarch packages (ARCH added with dpkg
# --add-architecture), qemu-user to run the programs and tests, and the
# host's tools for the tests and the package (lintian checks it). A library
# a feature adds goes into CROSS_LIBRARIES as well as into PROGRAM_PACKAGES.
CROSS_LIBRARIES="libncurses-dev libgtest-dev libstdc++6 libminizip-dev zlib1g-dev"
CROSS_HOST_PACKAGES="cmake make pkg-config $PACKAGE_PACKAGES qemu-user tmux groff-base man-db time util-linux procps lintian python3 tidy unzip python3-feedparser"

case "$task" in
  test|build) packages=$TEST_PACKAGES testing=ON ;;
  demo) packages=$PROGRAM_PACKAGES testing=OFF ;;
  package) packages="$PROGRAM_PACKAGES $PACKAGE_PACKAGES" testing=OFF ;;
  cross) testing=ON ;;
  *)
    echo "usage: ./build.sh test|demo|build|package|cross ARCH|package ARCH|test-cross" >&2
    exit 2
    ;;
esac
if [ -n "$arch" ]; then
  packages="$CROSS_HOST_PACKAGES crossbuild-essential-$arch"
  for p in $CROSS_LIBRARIES; do packages="$packages $p:$arch"; done
  [ "$task" = package ] && packages="cmake make $PACKAGE_PACKAGES qemu-user lintian crossbuild-essential-$arch libncurses-dev:$arch libstdc++6:$arch"
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    if [ -n "$arch" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      dpkg --add-architecture "$arch"
    fi
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
  else
    echo "Missing build packages. Run as root:"
    [ -n "$arch" ] && echo "  dpkg --add-architecture $arch && apt-get update"
    echo "  apt-get install -y$missing"
    exit 1
  fi
fi

toolchain=""
[ -n "$arch" ] && toolchain="--toolchain cmake/$arch.cmake"
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" $toolchain -DBUILD_TESTING=$testing ${CMAKE_ARGS:-} >/dev/null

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
    if [ -n "$arch" ]; then tools/check-deb.sh "$BUILD_DIR"/package/qz-veska_*_"$arch".deb; fi
    ;;
  cross)
    start=$(date +%s)
    cmake --build "$BUILD_DIR" -j"${CROSS_JOBS:-$(nproc)}"
    built=$(date +%s)
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j"${CROSS_JOBS:-$(nproc)}"
    tested=$(date +%s)
    cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/package"
    tools/check-deb.sh "$BUILD_DIR"/package/qz-veska_*_"$arch".deb
    echo "$arch: built in $((built - start)) s, tested under emulation in $((tested - built)) s, packaged in $(($(date +%s) - tested)) s"
    ;;
esac
