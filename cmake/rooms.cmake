# A room is a folder of sources and the static library of the same name.

# Lists the sources of a folder and below, without those written for the other system.
function(brisal_sources variable folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.cpp)
  set(other_systems linux windows)
  list(REMOVE_ITEM other_systems ${BRISAL_SYSTEM})
  list(FILTER sources EXCLUDE REGEX "(^|/)${other_systems}/")
  list(TRANSFORM sources PREPEND ${folder}/)
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# brisal_room(NAME [USES targets...] [LIBRARIES libraries...] [LINUX ...] [WINDOWS ...])
#
# USES names what the room's headers need, other rooms above all. LIBRARIES names what only its
# sources see; LINUX and WINDOWS add to that on one system.
function(brisal_room name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;LIBRARIES;LINUX;WINDOWS")
  brisal_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT sources)
    file(CONFIGURE OUTPUT empty.cpp CONTENT "")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
  endif()
  string(TOUPPER ${BRISAL_SYSTEM} system)
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR PARENT_PATH include_root)

  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${arg_USES} PRIVATE ${arg_LIBRARIES} ${arg_${system}})
endfunction()
