# sovra_translate(<var> [KEEP_LITERALS] [LINE_MARKERS] [FATAL_WARNINGS] [CONFIG_DIR <dir>]
#                 [INPUT_CHARSET <charset>] [NAME_MAP <file>] [DIAGNOSTICS gnu]
#                 [HEADER_NAMES include|design] <source.JCP>... [OPTIONS <arg>...])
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
# LINE_MARKERS begins each output with #line 1 and its source's absolute path
# (--line-markers=absolute: the compiler runs in the build tree).
# NAME_MAP writes the run's name map (--name-map) to <file>, relative to the current binary
# directory; with several sources <file> is a directory that gets <file>/<source>.map for each,
# the source as the call names it (.. as __, an absolute path under __root__/).
# DIAGNOSTICS gnu also writes every report and error to standard error as FILE:LINE: warning:
# (--diagnostics gnu), for IDEs and CI annotations.
# FATAL_WARNINGS makes a run that reports anything fail with status 1 (--fatal-warnings).
# OPTIONS passes every argument after it, up to the next keyword, to sovra as it stands.
#
# Header outputs are named as the translated include lines name them (HEADER_NAMES include, the
# default: --header-names=include); with HEADER_NAMES design they are named as ever (util.HPP).
# Either way each is linked under its include name into one include directory per source, which
# the generated source gets, so that it compiles wherever the headers were found. `clean`
# removes all of it.
include_guard(GLOBAL)

set(_SOVRA_ALIAS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SovraAlias.cmake")

# <dir>/<path> as sovra places a file under a directory of outputs.
function(_sovra_path_under out_var dir path)
  set(placed "${dir}")
  if(IS_ABSOLUTE "${path}")
    string(REGEX REPLACE "^/+" "" path "${path}")
    string(APPEND placed "/__root__")
  endif()
  string(REPLACE "/" ";" parts "${path}")
  foreach(part IN LISTS parts)
    if(part STREQUAL "..")
      set(part "__")
    elseif(part MATCHES "^__")
      set(part "_${part}")
    endif()
    string(APPEND placed "/${part}")
  endforeach()
  set(${out_var} "${placed}" PARENT_SCOPE)
endfunction()

function(sovra_translate out_var)
  cmake_parse_arguments(PARSE_ARGV 1 SOVRA "KEEP_LITERALS;LINE_MARKERS;FATAL_WARNINGS"
                        "CONFIG_DIR;INPUT_CHARSET;NAME_MAP;DIAGNOSTICS;HEADER_NAMES" "OPTIONS")
  set(outputs ${${out_var}})
  if(NOT DEFINED SOVRA_HEADER_NAMES)
    set(SOVRA_HEADER_NAMES include)
  elseif(NOT SOVRA_HEADER_NAMES MATCHES "^(include|design)$")
    message(FATAL_ERROR "sovra_translate: HEADER_NAMES is include or design, not "
                        "'${SOVRA_HEADER_NAMES}'")
  endif()
  if(DEFINED SOVRA_DIAGNOSTICS AND NOT SOVRA_DIAGNOSTICS STREQUAL "gnu")
    message(FATAL_ERROR "sovra_translate: DIAGNOSTICS is gnu, not '${SOVRA_DIAGNOSTICS}'")
  endif()
  set(options --header-names=${SOVRA_HEADER_NAMES})
  if(SOVRA_KEEP_LITERALS)
    list(APPEND options --keep-literals)
  endif()
  if(SOVRA_LINE_MARKERS)
    list(APPEND options --line-markers=absolute)
  endif()
  if(SOVRA_FATAL_WARNINGS)
    list(APPEND options --fatal-warnings)
  endif()
  if(SOVRA_DIAGNOSTICS)
    list(APPEND options --diagnostics ${SOVRA_DIAGNOSTICS})
  endif()
  if(SOVRA_CONFIG_DIR)
    get_filename_component(config "${SOVRA_CONFIG_DIR}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND options --config-dir "${config}")
  endif()
  if(SOVRA_INPUT_CHARSET)
    list(APPEND options --input-charset "${SOVRA_INPUT_CHARSET}")
  endif()
  list(APPEND options ${SOVRA_OPTIONS})
  if(SOVRA_NAME_MAP)
    get_filename_component(name_map "${SOVRA_NAME_MAP}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  list(LENGTH SOVRA_UNPARSED_ARGUMENTS sources)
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
    # Each command runs one source, so the directory of several maps is laid out here as
    # sovra lays it out.
    set(map "")
    set(map_options "")
    set(map_dir "")
    if(SOVRA_NAME_MAP)
      set(map "${name_map}")
      if(sources GREATER 1)
        _sovra_path_under(map "${name_map}" "${src}")
        string(APPEND map ".map")
      endif()
      set(map_options --name-map "${map}")
      get_filename_component(map_dir "${map}" DIRECTORY)
      set_property(DIRECTORY APPEND PROPERTY ADDITIONAL_CLEAN_FILES "${map}")
    endif()
    # The output is removed first: the command also runs when sovra itself changed, and an
    # output that sovra finds up to date would otherwise stay older than the binary.
    add_custom_command(
      OUTPUT "${out}"
      BYPRODUCTS "${work}/deps.raw.d" ${map}
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${work}/tmp" "${work}/include" ${map_dir}
      COMMAND "${CMAKE_COMMAND}" -E rm -f "${out}"
      COMMAND "${CMAKE_COMMAND}" -E env "TMP=${work}/tmp/"
              "$<TARGET_FILE:sovra::tool>" ${options} --output-dir "${work}/out"
              --depfile "${work}/deps.raw.d" ${map_options} -- "${name}"
      COMMAND "${CMAKE_COMMAND}" "-DRAW_DEPFILE=${work}/deps.raw.d" "-DDEPFILE=${work}/deps.d"
              "-DBASE_DIR=${dir}" "-DOUTPUT_DIR=${work}/out" "-DALIAS_DIR=${work}/include"
              -P "${_SOVRA_ALIAS_SCRIPT}"
      WORKING_DIRECTORY "${dir}"
      MAIN_DEPENDENCY "${abs}"
      DEPENDS sovra::tool "${_SOVRA_ALIAS_SCRIPT}"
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
