# Cross toolchain for 32-bit ARM with hardware floating point (Debian armhf):
# see cmake/cross-linux.cmake. 64-bit file offsets and time come from the
# project's own CMakeLists.txt for every build.
set(QZ_CROSS_TRIPLET arm-linux-gnueabihf)
set(QZ_CROSS_PROCESSOR armv7l)
set(QZ_CROSS_DEB_ARCH armhf)
set(QZ_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
