# The layers depend one way: app/ may use engine/, engine/ uses none of the
# others; runner/ uses engine/ alone (it loads app/ as a library when it
# runs), and standin/ uses nothing of ours, so it builds and runs while the
# app is broken. Tests and their doubles are never part of a shipped
# program. Everything is compiled with the whole tree on its include path,
# so only this check keeps the rule.
#
# Runs at configure time (included from the top CMakeLists) and as the test
# `layering` (cmake -DVORN_SOURCE_DIR=... -P CheckLayering.cmake).

if(NOT DEFINED VORN_SOURCE_DIR)
  set(VORN_SOURCE_DIR ${CMAKE_SOURCE_DIR})
endif()

# layer: the folders its files must not include from.
set(_forbidden_engine app runner standin tests bench fuzz)
set(_forbidden_app runner standin tests bench fuzz)
set(_forbidden_runner app standin tests bench fuzz)
set(_forbidden_standin engine app runner tests bench fuzz)

set(_violations "")
foreach(layer engine app runner standin)
  file(GLOB_RECURSE _files "${VORN_SOURCE_DIR}/${layer}/*.h" "${VORN_SOURCE_DIR}/${layer}/*.cc")
  string(JOIN "|" _alternatives ${_forbidden_${layer}})
  foreach(_file IN LISTS _files)
    file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\./)*(${_alternatives})/")
    foreach(_line IN LISTS _lines)
      file(RELATIVE_PATH _relative "${VORN_SOURCE_DIR}" "${_file}")
      string(STRIP "${_line}" _line)
      list(APPEND _violations "  ${_relative}: ${_line}")
    endforeach()
  endforeach()
endforeach()

if(_violations)
  string(JOIN "\n" _report ${_violations})
  message(FATAL_ERROR "Layering: engine/ must not include from app/, runner/, standin/ or tests/; "
                      "app/ not from runner/, standin/ or tests/; runner/ only from engine/; "
                      "standin/ from none of ours:\n${_report}")
endif()
