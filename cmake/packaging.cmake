# Installation (cmake --install), the manual pages and the Debian package.
#
#   cmake --install build --prefix /usr/local
#   cpack --config build/CPackConfig.cmake      (writes qz-veska_<version>_<arch>.deb)
#
# Layout under the prefix:
#   bin/qz-veska, bin/qz-cfg
#   share/man/man1/qz-veska.1.gz, share/man/man1/qz-cfg.1.gz
#   share/doc/qz-veska/README.md and examples/ (the demo board description,
#   its LOGO-file and, when the fixture tool is built, an example VESKA.CFG)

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

# Documentation and the demo board as an example. CMAKE_INSTALL_DOCDIR is
# share/doc/qz-veska (the project's name).
set(QZ_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
if(EXISTS ${CMAKE_SOURCE_DIR}/README.md)
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/demo)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/ DESTINATION ${QZ_EXAMPLES_DIR}
          PATTERN "CMakeLists.txt" EXCLUDE)
endif()

# An example VESKA.CFG written by the fixture tool from the demo board's
# description, when both are there. QZ_EXAMPLE_BOARD_ARGS are the tool's
# arguments after its own name; @OUT@ stands for the folder it writes into.
set(QZ_DEMO_DESCRIPTION ${CMAKE_SOURCE_DIR}/demo/board.txt CACHE FILEPATH
    "The demo board's description, from which the example VESKA.CFG is written")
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
    DEPENDS qz-mkboard ${QZ_DEMO_DESCRIPTION}
    COMMENT "Writing the example configuration from the demo board"
    VERBATIM)
  add_custom_target(qz_example_config ALL DEPENDS ${example_dir}/VESKA.CFG)
  install(FILES ${example_dir}/VESKA.CFG DESTINATION ${QZ_EXAMPLES_DIR})
endif()

# The Debian package, made by CPack from the same install.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qz-veska)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QZ-VESKA for Linux")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "file catalogue generator and its configuration editor for MBBS boards")
set(CPACK_PACKAGE_DESCRIPTION
    "qz-veska reads the file database of an MBBS bulletin board (FILDIR, FILFAT
and MBBS's configuration file) and writes FILELIST, the board's catalogue of
downloadable files, in plain ASCII or with code page 437 box drawing. It can
run from cron or the board's scheduler next to the live board.
qz-cfg is the full-screen text-mode editor of qz-veska's configuration file.")
set(QZ_PACKAGE_MAINTAINER "QZ-VESKA for Linux maintainers <sysop@localhost>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${QZ_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QZ_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_NAME qz-veska)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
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
