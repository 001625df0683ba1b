# Script mode, run after sovra in the source's directory BASE_DIR:
# - rewrites RAW_DEPFILE, whose paths are relative to BASE_DIR where sovra found them relative,
#   into DEPFILE with absolute paths, since CMake reads relative paths of a depfile as relative
#   to the build directory;
# - links every header output under OUTPUT_DIR into ALIAS_DIR under the name the include lines
#   give it (small letters: util.HPP of --header-names=design becomes util.hpp), so that one
#   include directory serves wherever the headers were found.
file(READ "${RAW_DEPFILE}" text)
# A path begins a line, or follows the blank of a continued one.
string(REGEX REPLACE "\n( ?)([^/ \n])" "\n\\1@SOVRA_BASE@/\\2" text "\n${text}")
string(REPLACE " " "\\ " base_escaped "${BASE_DIR}")
string(REPLACE "@SOVRA_BASE@" "${base_escaped}" text "${text}")
string(SUBSTRING "${text}" 1 -1 text)
file(WRITE "${DEPFILE}" "${text}")

file(GLOB_RECURSE headers RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/*.hpp" "${OUTPUT_DIR}/*.HPP")
list(SORT headers)
foreach(header IN LISTS headers)
  get_filename_component(name "${header}" NAME)
  string(TOLOWER "${name}" name)
  if(NOT EXISTS "${ALIAS_DIR}/${name}")
    file(CREATE_LINK "${OUTPUT_DIR}/${header}" "${ALIAS_DIR}/${name}" SYMBOLIC)
  endif()
endforeach()
