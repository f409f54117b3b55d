# The part of the cross toolchain files common to every architecture: Debian's
# cross compilers (crossbuild-essential-ARCH) and its multiarch libraries
# (libncurses-dev:ARCH, libgtest-dev:ARCH, libstdc++6:ARCH under
# /usr/lib/TRIPLET), with the programs and tests run through qemu-user. Included by cmake/arm64.cmake
# and cmake/armhf.cmake after they set QZ_CROSS_TRIPLET, QZ_CROSS_PROCESSOR,
# QZ_CROSS_DEB_ARCH and QZ_CROSS_QEMU.
#
#   cmake -S . -B build-arm64 --toolchain cmake/arm64.cmake -DBUILD_TESTING=ON
#
# Libraries a later feature adds come the same way: install the ARCH
# package (build.sh's CROSS_LIBRARIES, for example libminizip-dev and
# zlib1g-dev) and find it as on the host. Debian 12's armhf libraries are
# built with 32-bit off_t and time_t while this project's builds use 64-bit
# ones: call none that passes off_t, time_t or struct stat (minizip's
# unztell and zlib's gzseek/gztell take z_off_t, that is off_t: use their
# 64-bit forms).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QZ_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${QZ_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QZ_CROSS_TRIPLET}-g++)
set(CMAKE_STRIP ${QZ_CROSS_TRIPLET}-strip)
set(CMAKE_OBJDUMP ${QZ_CROSS_TRIPLET}-objdump)

# Headers and libraries of the target only: the cross compiler's own tree
# and the multiarch folders; programs (cmake, gzip, dpkg-shlibdeps) are the
# host's.
set(CMAKE_LIBRARY_ARCHITECTURE ${QZ_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${QZ_CROSS_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
# The host's pkg-config (minizip is found through it) reads the target's
# .pc files alone.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QZ_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Tests and build steps run the target's programs under user-mode emulation
# (no binfmt_misc registration needed), on Debian's multiarch C library and
# run-time (libc6:ARCH and libstdc++6:ARCH, the same 2.36 and 12.2 the cross
# compiler links against). Not with qemu's -L /usr/TRIPLET: that prefix
# stands in for every absolute path that exists under it, "/" itself among
# them, so a program that walks a path from the root folder would walk the
# cross compiler's tree instead.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QZ_CROSS_QEMU})

# The Debian package is of the target's architecture.
set(QZ_DEB_ARCHITECTURE ${QZ_CROSS_DEB_ARCH})
