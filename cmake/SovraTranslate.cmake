# sovra_translate(<var> <source.JCP>...)
#
# Adds a custom command per source that runs sovra in the source's directory and writes the
# translated <name>.CPP beside it (and <header>.HPP beside every .JHP header it includes).
# Appends the generated .CPP files to <var>, to be listed as sources of a target. A source is
# translated again when it, one of its headers or a configuration file changes (DEPFILE).
#
# The translated include lines name headers as "name.hpp" while the outputs are "name.HPP";
# for each header a link under the lower-case name is made in a build directory, which the
# generated sources get as an include directory.
include_guard(GLOBAL)

set(_SOVRA_ALIAS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SovraAlias.cmake")

function(sovra_translate out_var)
  set(outputs ${${out_var}})
  set(alias_dir "${CMAKE_CURRENT_BINARY_DIR}/sovra/include")
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(dir "${abs}" DIRECTORY)
    get_filename_component(name "${abs}" NAME)
    string(FIND "${name}" "." dot)
    if(dot LESS 0)
      message(FATAL_ERROR "sovra_translate: ${src} has no extension")
    endif()
    string(SUBSTRING "${name}" 0 ${dot} stem)
    set(out "${dir}/${stem}.CPP")
    string(MD5 key "${abs}")
    set(work "${CMAKE_CURRENT_BINARY_DIR}/sovra/${stem}-${key}")
    # The output is removed first: the command also runs when sovra itself changed, and an
    # output that sovra finds up to date would otherwise stay older than the binary.
    add_custom_command(
      OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${work}/tmp" "${alias_dir}"
      COMMAND "${CMAKE_COMMAND}" -E rm -f "${out}"
      COMMAND "${CMAKE_COMMAND}" -E env "TMP=${work}/tmp/"
              "$<TARGET_FILE:sovra::sovra>" --depfile "${work}/deps.raw.d" -- "${name}"
      COMMAND "${CMAKE_COMMAND}" "-DRAW_DEPFILE=${work}/deps.raw.d" "-DDEPFILE=${work}/deps.d"
              "-DBASE_DIR=${dir}" "-DALIAS_DIR=${alias_dir}" -P "${_SOVRA_ALIAS_SCRIPT}"
      WORKING_DIRECTORY "${dir}"
      MAIN_DEPENDENCY "${abs}"
      DEPENDS sovra::sovra "${_SOVRA_ALIAS_SCRIPT}"
      DEPFILE "${work}/deps.d"
      COMMENT "Translating ${src}"
      VERBATIM)
    set_source_files_properties("${out}" PROPERTIES GENERATED TRUE
                                INCLUDE_DIRECTORIES "${alias_dir}")
    list(APPEND outputs "${out}")
  endforeach()
  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()
