# Script mode, run after sovra in the source's directory BASE_DIR:
# - rewrites RAW_DEPFILE, whose paths are relative to BASE_DIR where sovra found them relative,
#   into DEPFILE with absolute paths, since CMake reads relative paths of a depfile as relative
#   to the build directory;
# - with LINE_MARKERS, makes the source path of each output's #line marker absolute: sovra
#   writes it relative to the output's directory, while the compiler runs in the build tree and
#   takes it as it stands;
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

if(LINE_MARKERS)
  # sed replaces the line alone: file(READ) would drop the outputs' CRs.
  find_program(SOVRA_SED sed REQUIRED)
  # The source's output last: it stays the newest, as the depfile names the headers' outputs
  # among its prerequisites.
  file(GLOB_RECURSE headers "${OUTPUT_DIR}/*.hpp" "${OUTPUT_DIR}/*.HPP")
  file(GLOB_RECURSE sources "${OUTPUT_DIR}/*.CPP")
  foreach(output IN LISTS headers sources)
    file(READ "${output}" first LIMIT 4096)
    string(REGEX REPLACE "\n.*" "" first "${first}")
    # An output that sovra left up to date has its absolute path already.
    if(NOT first MATCHES "^#line 1 \"([^/].*)\"")
      continue()
    endif()
    string(REGEX REPLACE "\\\\(.)" "\\1" source "${CMAKE_MATCH_1}")
    get_filename_component(dir "${output}" DIRECTORY)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${dir}")
    # Escaped for the string literal, then for sed's replacement.
    string(REGEX REPLACE "([\"\\\\])" "\\\\\\1" source "${source}")
    string(REGEX REPLACE "([\\\\&|])" "\\\\\\1" source "${source}")
    execute_process(COMMAND "${SOVRA_SED}" -i "1s|^#line 1 \".*\"|#line 1 \"${source}\"|"
                            "${output}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot rewrite the line marker of ${output}")
    endif()
  endforeach()
endif()

file(GLOB_RECURSE headers RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/*.hpp" "${OUTPUT_DIR}/*.HPP")
list(SORT headers)
foreach(header IN LISTS headers)
  get_filename_component(name "${header}" NAME)
  string(TOLOWER "${name}" name)
  if(NOT EXISTS "${ALIAS_DIR}/${name}")
    file(CREATE_LINK "${OUTPUT_DIR}/${header}" "${ALIAS_DIR}/${name}" SYMBOLIC)
  endif()
endforeach()
