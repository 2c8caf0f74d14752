# The layers depend one way: runner/ and standin/ may use app/ and engine/,
# app/ may use engine/, engine/ uses none of them. Tests and their doubles
# are never part of a shipped library. Both libraries are compiled with the
# whole tree on their include path, so only this check keeps the rule.
#
# Runs at configure time (included from the top CMakeLists) and as the test
# `layering` (cmake -DVORN_SOURCE_DIR=... -P CheckLayering.cmake).

if(NOT DEFINED VORN_SOURCE_DIR)
  set(VORN_SOURCE_DIR ${CMAKE_SOURCE_DIR})
endif()

# layer: the folders its files must not include from.
set(_forbidden_engine app runner standin tests bench fuzz)
set(_forbidden_app runner standin tests bench fuzz)

set(_violations "")
foreach(layer engine app)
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
  message(FATAL_ERROR "Layering: engine/ must not include from app/, runner/, standin/ or tests/, "
                      "and app/ not from runner/, standin/ or tests/:\n${_report}")
endif()
