# sovra_translate(<var> [KEEP_LITERALS] [CONFIG_DIR <dir>] [INPUT_CHARSET <charset>] <source.JCP>...)
#
# Adds a custom command per source that runs sovra in the source's directory and writes the
# translated <name>.CPP, and the output of every .JHP header it includes, under the build tree
# (<build>/sovra/<name>-<hash>/out): nothing is written into the source tree, which may be
# read-only, and two build trees of one source tree never meet. Appends the generated .CPP files
# to <var>, to be listed as sources of a target. A source is translated again when it, one of
# its headers or a configuration file changes (DEPFILE). CONFIG_DIR names a project's own
# JP_KATA.CFG, JP_HEN.CFG and KUGIRI.CFG (relative to the current source directory).
# INPUT_CHARSET is the charset the sources and headers are saved in (--input-charset: utf-8,
# shift_jis, ...); their outputs are written in it.
# KEEP_LITERALS leaves string and character literals as they stand (--keep-literals).
#
# Header outputs are named as the translated include lines name them (--header-names=include);
# each is linked into one include directory per source, which the generated source gets, so
# that it compiles wherever the headers were found. `clean` removes all of it.
include_guard(GLOBAL)

set(_SOVRA_ALIAS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SovraAlias.cmake")

function(sovra_translate out_var)
  cmake_parse_arguments(PARSE_ARGV 1 SOVRA "KEEP_LITERALS" "CONFIG_DIR;INPUT_CHARSET" "")
  set(outputs ${${out_var}})
  set(options --header-names=include)
  if(SOVRA_KEEP_LITERALS)
    list(APPEND options --keep-literals)
  endif()
  if(SOVRA_CONFIG_DIR)
    get_filename_component(config "${SOVRA_CONFIG_DIR}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND options --config-dir "${config}")
  endif()
  if(SOVRA_INPUT_CHARSET)
    list(APPEND options --input-charset "${SOVRA_INPUT_CHARSET}")
  endif()
  foreach(src IN LISTS SOVRA_UNPARSED_ARGUMENTS)
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(dir "${abs}" DIRECTORY)
    get_filename_component(name "${abs}" NAME)
    string(FIND "${name}" "." dot)
    if(dot LESS 0)
      message(FATAL_ERROR "sovra_translate: ${src} has no extension")
    endif()
    string(SUBSTRING "${name}" 0 ${dot} stem)
    string(MD5 key "${abs}")
    set(work "${CMAKE_CURRENT_BINARY_DIR}/sovra/${stem}-${key}")
    set(out "${work}/out/${stem}.CPP")
    # The output is removed first: the command also runs when sovra itself changed, and an
    # output that sovra finds up to date would otherwise stay older than the binary.
    add_custom_command(
      OUTPUT "${out}"
      BYPRODUCTS "${work}/deps.raw.d"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${work}/tmp" "${work}/include"
      COMMAND "${CMAKE_COMMAND}" -E rm -f "${out}"
      COMMAND "${CMAKE_COMMAND}" -E env "TMP=${work}/tmp/"
              "$<TARGET_FILE:sovra::sovra>" ${options} --output-dir "${work}/out"
              --depfile "${work}/deps.raw.d" -- "${name}"
      COMMAND "${CMAKE_COMMAND}" "-DRAW_DEPFILE=${work}/deps.raw.d" "-DDEPFILE=${work}/deps.d"
              "-DBASE_DIR=${dir}" "-DOUTPUT_DIR=${work}/out" "-DALIAS_DIR=${work}/include"
              -P "${_SOVRA_ALIAS_SCRIPT}"
      WORKING_DIRECTORY "${dir}"
      MAIN_DEPENDENCY "${abs}"
      DEPENDS sovra::sovra "${_SOVRA_ALIAS_SCRIPT}"
      DEPFILE "${work}/deps.d"
      COMMENT "Translating ${src}"
      VERBATIM)
    set_source_files_properties("${out}" PROPERTIES GENERATED TRUE
                                INCLUDE_DIRECTORIES "${work}/include")
    set_property(DIRECTORY APPEND PROPERTY ADDITIONAL_CLEAN_FILES "${work}")
    list(APPEND outputs "${out}")
  endforeach()
  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()
