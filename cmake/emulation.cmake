# A cross build's programs started as the host's are: build/NAME is a
# script that runs build/ARCH/NAME under the emulator of
# CMAKE_CROSSCOMPILING_EMULATOR. The emulator is started through a link of
# the program's own name (build/emulator/NAME), so that the process is
# called NAME as on the machine itself (pgrep -x NAME), and it is given
# build/NAME as the program's argv[0] (pgrep -f build/NAME). A script that
# copies build/NAME elsewhere copies the script, which still runs the
# program where it was built.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 qz_emulator_name)
find_program(QZ_EMULATOR ${qz_emulator_name} REQUIRED)
set(qz_emulator_args ${CMAKE_CROSSCOMPILING_EMULATOR})
list(REMOVE_AT qz_emulator_args 0)
set(qz_emulator_quoted "")
foreach(arg IN LISTS qz_emulator_args)
  string(APPEND qz_emulator_quoted " '${arg}'")
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/emulator)
foreach(program qz-veska qz-cfg qz-mkboard qz-hold qz-boardwriter qz-keyecho)
  if(NOT TARGET ${program})
    continue()
  endif()
  file(CREATE_LINK ${QZ_EMULATOR} ${CMAKE_BINARY_DIR}/emulator/${program} SYMBOLIC)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/${program}
       CONTENT "#!/bin/sh
exec '${CMAKE_BINARY_DIR}/emulator/${program}' -0 \"$0\"${qz_emulator_quoted} '$<TARGET_FILE:${program}>' \"$@\"
"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
