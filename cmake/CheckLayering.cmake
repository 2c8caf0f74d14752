# The layers depend one way: app/ may use engine/, engine/ uses none of the
# others; runner/ uses engine/ alone (it loads app/ as a library when it
# runs), and standin/ uses nothing of ours, so it builds and runs while the
# app is broken. Tests and their doubles are never part of a shipped
# program. Everything is compiled with the whole tree on its include path,
# so only this check keeps the rule.
#
# Inside engine/, the core library (cmake/EngineLayers.cmake) is compiled
# without GTK's include folders, so GTK's own headers do not compile there;
# this check names them sooner, and keeps out the GTK library's headers too
# (engine/ui/, engine/platform/gtk/, ...), some of which include no GTK and
# would compile there, to fail only when linked.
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

# The engine's core: its folders but the exceptions. The GTK library: every
# other folder of engine/, and the exceptions. Headers of GTK and of what
# comes with it: GDK, GdkPixbuf, ATK, Pango, cairo and their C++ bindings.
include(${CMAKE_CURRENT_LIST_DIR}/EngineLayers.cmake)
set(_core_files "")
foreach(_folder IN LISTS VORN_ENGINE_CORE_FOLDERS)
  file(GLOB_RECURSE _files "${VORN_SOURCE_DIR}/engine/${_folder}/*.h" "${VORN_SOURCE_DIR}/engine/${_folder}/*.cc")
  list(APPEND _core_files ${_files})
endforeach()
set(_gtk_folders ${VORN_ENGINE_CORE_EXCEPTIONS})
foreach(_folder IN LISTS VORN_ENGINE_CORE_EXCEPTIONS)
  file(GLOB_RECURSE _files "${VORN_SOURCE_DIR}/engine/${_folder}/*.h" "${VORN_SOURCE_DIR}/engine/${_folder}/*.cc")
  if(_files)
    list(REMOVE_ITEM _core_files ${_files})
  endif()
endforeach()
file(GLOB _entries LIST_DIRECTORIES true RELATIVE "${VORN_SOURCE_DIR}/engine" "${VORN_SOURCE_DIR}/engine/*")
foreach(_entry IN LISTS _entries)
  list(FIND VORN_ENGINE_CORE_FOLDERS "${_entry}" _index)
  if(IS_DIRECTORY "${VORN_SOURCE_DIR}/engine/${_entry}" AND _index EQUAL -1)
    list(APPEND _gtk_folders ${_entry})
  endif()
endforeach()
string(JOIN "|" _gtk_alternatives ${_gtk_folders})
set(_core_violations "")
foreach(_file IN LISTS _core_files)
  file(STRINGS "${_file}" _lines REGEX
       "^[ \t]*#[ \t]*include[ \t]*[<\"]((\\.\\./)*(engine/)?(${_gtk_alternatives})/|(gtk|gdk|atk|pango|cairo)[a-z0-9-]*[./])")
  foreach(_line IN LISTS _lines)
    file(RELATIVE_PATH _relative "${VORN_SOURCE_DIR}" "${_file}")
    string(STRIP "${_line}" _line)
    list(APPEND _core_violations "  ${_relative}: ${_line}")
  endforeach()
endforeach()
set(_core_folders ${VORN_ENGINE_CORE_FOLDERS})
foreach(_list _core_folders _gtk_folders)
  list(TRANSFORM ${_list} PREPEND "engine/")
  list(TRANSFORM ${_list} APPEND "/")
endforeach()
string(JOIN ", " _core_folders ${_core_folders})
string(JOIN ", " _gtk_folders ${_gtk_folders})

set(_report "")
if(_violations)
  string(JOIN "\n" _lines ${_violations})
  string(APPEND _report "\nengine/ must not include from app/, runner/, standin/ or tests/; "
                        "app/ not from runner/, standin/ or tests/; runner/ only from engine/; "
                        "standin/ from none of ours:\n${_lines}")
endif()
if(_core_violations)
  string(JOIN "\n" _lines ${_core_violations})
  string(APPEND _report "\nthe engine's core (${_core_folders} but the GTK library's) must not include "
                        "GTK, GDK, ATK, Pango or cairo, nor from the GTK library (${_gtk_folders}):\n${_lines}")
endif()
if(_report)
  message(FATAL_ERROR "Layering:${_report}")
endif()
