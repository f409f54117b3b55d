# Installation (cmake --install), the manual pages and the Debian package.
#
#   cmake --install build --prefix /usr/local
#   cpack --config build/CPackConfig.cmake      (writes qz-veska_<version>-1_<arch>.deb)
#
# Layout under the prefix:
#   bin/qz-veska, bin/qz-cfg
#   share/man/man1/qz-veska.1.gz, share/man/man1/qz-cfg.1.gz
#   share/doc/qz-veska/README, copyright, changelog.Debian.gz and
#   examples/board/ (the demo board, written at build time by the fixture tool)
# The Debian package adds, outside the prefix (the "system" component):
#   /lib/systemd/system/qz-veska@.service and qz-veska@.timer
#   /etc/qz-veska/example.conf (a conffile)

include(GNUInstallDirs)

# The two programs. Either may be missing while it is being written.
foreach(program qz-veska qz-cfg)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Manual pages, compressed as Debian ships them (gzip -9n: no name, no time
# stamp, so the package is the same from one build to the next).
set(QZ_MAN_PAGES qz-veska.1 qz-cfg.1)
find_program(QZ_GZIP gzip)
set(QZ_MAN_BUILT "")
foreach(page ${QZ_MAN_PAGES})
  set(source ${CMAKE_SOURCE_DIR}/doc/${page})
  if(NOT EXISTS ${source})
    continue()
  endif()
  if(QZ_GZIP)
    set(built ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${built}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${QZ_GZIP} -9n -c ${source} > ${built}
      DEPENDS ${source}
      COMMENT "Compressing manual page ${page}"
      VERBATIM)
    list(APPEND QZ_MAN_BUILT ${built})
  else()
    list(APPEND QZ_MAN_BUILT ${source})
  endif()
endforeach()
if(QZ_MAN_BUILT)
  add_custom_target(qz_man_pages ALL DEPENDS ${QZ_MAN_BUILT})
  install(FILES ${QZ_MAN_BUILT} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The package's version (Debian revision 1 of the programs' version) and its
# maintainer, also named in the copyright file and the changelog.
set(QZ_DEB_MAINTAINER "QZ-VESKA developers <qz-veska@users.noreply.github.com>" CACHE STRING
    "Maintainer field of the Debian package (name <mail>)")
set(QZ_PACKAGE_RELEASE 1)
set(QZ_PACKAGE_VERSION ${PROJECT_VERSION}-${QZ_PACKAGE_RELEASE})

# Documentation for the user. CMAKE_INSTALL_DOCDIR is share/doc/qz-veska
# (the project's name).
set(QZ_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(QZ_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
configure_file(${QZ_DIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
configure_file(${QZ_DIST_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian @ONLY)
install(FILES ${QZ_DIST_DIR}/README ${CMAKE_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(QZ_GZIP)
  set(changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
  add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${QZ_GZIP} -9n -c ${CMAKE_BINARY_DIR}/doc/changelog.Debian > ${changelog}
    DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian
    COMMENT "Compressing the package's changelog"
    VERBATIM)
  add_custom_target(qz_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The example board, written by the fixture tool from the demo board's
# description: MBBS's configuration file, FILDIR, FILFAT, the LOGO-file and
# VESKA.CFG, all on drive C:, ready for a run on a copy of it.
# QZ_EXAMPLE_BOARD_ARGS are the tool's arguments after its own name; @OUT@
# stands for the folder it writes into.
set(QZ_DEMO_DESCRIPTION ${CMAKE_SOURCE_DIR}/demo/board.txt CACHE FILEPATH
    "The demo board's description, from which the example board is written")
set(QZ_EXAMPLE_BOARD_ARGS "${QZ_DEMO_DESCRIPTION};@OUT@" CACHE STRING
    "Arguments of qz-mkboard that write the example board (@OUT@ = output folder)")
if(TARGET qz-mkboard AND EXISTS ${QZ_DEMO_DESCRIPTION})
  set(example_dir ${CMAKE_BINARY_DIR}/example-board)
  string(REPLACE "@OUT@" "${example_dir}" example_args "${QZ_EXAMPLE_BOARD_ARGS}")
  add_custom_command(
    OUTPUT ${example_dir}/VESKA.CFG
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${example_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${example_dir}
    COMMAND qz-mkboard ${example_args} > ${example_dir}.drives
    DEPENDS qz-mkboard ${QZ_DEMO_DESCRIPTION} ${CMAKE_SOURCE_DIR}/demo/logo.txt
    COMMENT "Writing the example board from the demo board's description"
    VERBATIM)
  add_custom_target(qz_example_board ALL DEPENDS ${example_dir}/VESKA.CFG)
  install(DIRECTORY ${example_dir}/ DESTINATION ${QZ_EXAMPLES_DIR}/board)
endif()

# Nightly runs under systemd, one instance a board, and the example of a
# board's settings. Absolute places, so only in the package (cmake --install
# leaves them out unless asked for the component).
install(FILES ${QZ_DIST_DIR}/systemd/qz-veska@.service ${QZ_DIST_DIR}/systemd/qz-veska@.timer
        DESTINATION /lib/systemd/system COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${QZ_DIST_DIR}/systemd/example.conf
        DESTINATION /etc/qz-veska COMPONENT system EXCLUDE_FROM_ALL)
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "/etc/qz-veska/example.conf\n")

# The Debian package, made by CPack from the same install.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qz-veska)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QZ_PACKAGE_RELEASE})
# The programs' own files and the system component, in one package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified system)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
set(CPACK_PACKAGE_VENDOR "QZ-VESKA for Linux")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "file catalogue generator and its configuration editor for MBBS boards")
set(CPACK_PACKAGE_DESCRIPTION
    "qz-veska reads the file database of an MBBS bulletin board (FILDIR, FILFAT
and MBBS's configuration file) and writes FILELIST, the board's catalogue of
downloadable files, in plain ASCII or with code page 437 box drawing. It can
run from cron or the board's scheduler next to the live board.
qz-cfg is the full-screen text-mode editor of qz-veska's configuration file.")
set(CPACK_PACKAGE_CONTACT ${QZ_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QZ_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_NAME qz-veska)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's package is of the target's architecture (the toolchain
# file names it), and dpkg-shlibdeps, run by CPack, must then read the
# programs with that architecture's objdump and look their libraries up
# among that architecture's packages: DEB_HOST_ARCH tells it, set for the
# cpack run alone.
if(QZ_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QZ_DEB_ARCHITECTURE})
  file(WRITE ${CMAKE_BINARY_DIR}/cpack-project.cmake "set(ENV{DEB_HOST_ARCH} ${QZ_DEB_ARCHITECTURE})\n")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-project.cmake)
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Runtime dependencies: from the programs themselves when dpkg-shlibdeps is
# there (it reads the installed packages' shlibs and works offline), else
# named here. ncurses (wide-character build and its terminfo library) is the
# only one beyond the C and C++ run-time.
find_program(QZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QZ_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12), libncursesw6 (>= 6), libtinfo6 (>= 6)")
endif()

include(CPack)
