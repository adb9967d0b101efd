# Fails when the engine layer's include arrows go the wrong way: a file of src/platform/ that
# includes a game header, or a subsystem that includes one above it in the order below.
# Run by CTest (test "PlatformLayers"): cmake -DSOURCE_DIR=<checkout> -P cmake/check_layers.cmake
#
# Each subsystem may include itself and those listed before it.
cmake_minimum_required(VERSION 3.25)

set(LAYERS core services store resources tasks scene physics audio ui render tween world window)
# The one arrow kept upward: a component's implementation finds its own service (physics, audio,
# tweens, the canvas list) and the scene roots through the world it lives in. Headers never do, so
# every interface still reads bottom-up.
set(ALLOWED_UPWARD_FROM_SOURCES "platform/world/world.h")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: pass -DSOURCE_DIR=<the checkout>")
endif()
set(platform_dir "${SOURCE_DIR}/src/platform")
file(GLOB_RECURSE files RELATIVE "${platform_dir}" "${platform_dir}/*.h" "${platform_dir}/*.cpp")

set(problems "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" own "${file}")
  list(FIND LAYERS "${own}" own_rank)
  if(own_rank EQUAL -1 OR NOT file MATCHES "/")
    string(APPEND problems "  src/platform/${file}: not in a known subsystem (add its folder to LAYERS in cmake/check_layers.cmake)\n")
    continue()
  endif()
  file(STRINGS "${platform_dir}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    if(NOT target MATCHES "^platform/([^/]+)/")
      string(APPEND problems "  src/platform/${file}: includes \"${target}\", which is not an engine header\n")
      continue()
    endif()
    set(target_layer "${CMAKE_MATCH_1}")
    list(FIND LAYERS "${target_layer}" target_rank)
    if(target_rank EQUAL -1)
      string(APPEND problems "  src/platform/${file}: includes \"${target}\" of an unknown subsystem\n")
    elseif(target_rank GREATER own_rank)
      if(file MATCHES "\\.cpp$" AND target IN_LIST ALLOWED_UPWARD_FROM_SOURCES)
        continue()
      endif()
      string(APPEND problems "  src/platform/${file}: ${own} includes \"${target}\" of ${target_layer}, which lies above it\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "The engine layer includes against its order (${LAYERS}):\n${problems}")
endif()
list(LENGTH files count)
message(STATUS "check_layers: ${count} engine files include only downward")
