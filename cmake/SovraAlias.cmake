# Script mode, run after sovra in the source's directory BASE_DIR:
# - rewrites RAW_DEPFILE, whose paths are relative to BASE_DIR where sovra found them relative,
#   into DEPFILE with absolute paths, since CMake reads relative paths of a depfile as relative
#   to the build directory;
# - for every .JHP header in it, links ALIAS_DIR/<name>.hpp (the lower-case name a translated
#   include line uses) to the header's output <name>.HPP.
file(READ "${RAW_DEPFILE}" text)
# A path begins a line, or follows the blank of a continued one.
string(REGEX REPLACE "\n( ?)([^/ \n])" "\n\\1@SOVRA_BASE@/\\2" text "\n${text}")
string(REPLACE " " "\\ " base_escaped "${BASE_DIR}")
string(REPLACE "@SOVRA_BASE@" "${base_escaped}" text "${text}")
string(SUBSTRING "${text}" 1 -1 text)
file(WRITE "${DEPFILE}" "${text}")
# Each header is an empty target of its own: "PATH:" on a line.
string(REGEX MATCHALL "[^\n]+[.][Jj][Hh][Pp]:\n" targets "${text}")
foreach(target IN LISTS targets)
  string(REGEX REPLACE ":\n$" "" header "${target}")
  string(REPLACE "\\ " " " header "${header}")
  get_filename_component(dir "${header}" DIRECTORY)
  get_filename_component(name "${header}" NAME)
  string(FIND "${name}" "." dot)
  string(SUBSTRING "${name}" 0 ${dot} stem)
  string(TOLOWER "${stem}" lower)
  if(EXISTS "${dir}/${stem}.HPP")
    file(CREATE_LINK "${dir}/${stem}.HPP" "${ALIAS_DIR}/${lower}.hpp" SYMBOLIC)
  endif()
endforeach()
