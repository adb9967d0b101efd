# Fails when include arrows go the wrong way, in one of the two halves of src/:
#   PART=platform  the engine layer: a file of src/platform/ that includes a game header, or a
#                  subsystem that includes one above it in ENGINE_LAYERS;
#   PART=game      the game: a game folder that includes one above it in GAME_LAYERS, except a
#                  source's reach listed in cmake/game_reach_up.txt (headers never reach up).
# Either way, a folder without a README fails too.
# Run by CTest (tests "PlatformLayers" and "GameLayers"):
#   cmake -DSOURCE_DIR=<checkout> -DPART=platform|game -P cmake/check_layers.cmake
# REACH_UP_LIST=<file> replaces the game's list (the check's own test uses it).
#
# Each folder may include itself and those listed before it.
cmake_minimum_required(VERSION 3.25)

set(ENGINE_LAYERS core services store resources tasks scene physics audio ui render tween world window)
# The one arrow kept upward in the engine: a component's implementation finds its own service
# (physics, audio, tweens, the canvas list) and the scene roots through the world it lives in.
# Headers never do, so every interface still reads bottom-up.
set(ENGINE_UPWARD_FROM_SOURCES "platform/world/world.h")

# The game, bottom to top: the shared types; the game's art (meshes, sprites, bursts, poses: data
# for the engine, including nothing of the game); what lives for the whole run (progress, the level's
# start and end, timing, utilities); feedback, which reads the settings; the state of play (the
# board); what changes it (hammers, obstacles); what shows it (panels, then the flyers that land
# on the panels' counters); the scenes assembled from all of it; the hosts that run them; the
# designer's tools.
set(GAME_LAYERS game_types.h art frame feedback board hammers obstacles ui rewards bootstrap driver levels)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: pass -DSOURCE_DIR=<the checkout>")
endif()
if(NOT PART MATCHES "^(platform|game)$")
  message(FATAL_ERROR "check_layers: pass -DPART=platform or -DPART=game")
endif()
if(NOT REACH_UP_LIST)
  set(REACH_UP_LIST "${CMAKE_CURRENT_LIST_DIR}/game_reach_up.txt")
endif()

# The folder (layer) a path under src/ belongs to: its first folder, or the file itself at the top.
function(layer_of path out)
  string(REGEX MATCH "^[^/]+" first "${path}")
  set(${out} "${first}" PARENT_SCOPE)
endfunction()

# Every quoted include of a file, one list entry each.
function(includes_of file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(targets "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    list(APPEND targets "${target}")
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

set(problems "")
set(src_dir "${SOURCE_DIR}/src")

if(PART STREQUAL "platform")
  set(platform_dir "${src_dir}/platform")
  file(GLOB_RECURSE files RELATIVE "${platform_dir}" "${platform_dir}/*.h" "${platform_dir}/*.cpp")
  foreach(file IN LISTS files)
    layer_of("${file}" own)
    list(FIND ENGINE_LAYERS "${own}" own_rank)
    if(own_rank EQUAL -1 OR NOT file MATCHES "/")
      string(APPEND problems "  src/platform/${file}: not in a known subsystem (add its folder to ENGINE_LAYERS in cmake/check_layers.cmake)\n")
      continue()
    endif()
    includes_of("${platform_dir}/${file}" targets)
    foreach(target IN LISTS targets)
      if(NOT target MATCHES "^platform/([^/]+)/")
        string(APPEND problems "  src/platform/${file}: includes \"${target}\", which is not an engine header\n")
        continue()
      endif()
      set(target_layer "${CMAKE_MATCH_1}")
      list(FIND ENGINE_LAYERS "${target_layer}" target_rank)
      if(target_rank EQUAL -1)
        string(APPEND problems "  src/platform/${file}: includes \"${target}\" of an unknown subsystem\n")
      elseif(target_rank GREATER own_rank)
        if(file MATCHES "\\.cpp$" AND target IN_LIST ENGINE_UPWARD_FROM_SOURCES)
          continue()
        endif()
        string(APPEND problems "  src/platform/${file}: ${own} includes \"${target}\" of ${target_layer}, which lies above it\n")
      endif()
    endforeach()
  endforeach()
  set(order "${ENGINE_LAYERS}")
else()
  # The listed reaches: "<source> <header> <why>", one a line; '#' starts a comment line.
  if(NOT EXISTS "${REACH_UP_LIST}")
    message(FATAL_ERROR "check_layers: no list of the game's upward reaches at ${REACH_UP_LIST}")
  endif()
  file(STRINGS "${REACH_UP_LIST}" listed_lines REGEX "^[ \t]*[^# \t]")
  set(allowed "")
  foreach(line IN LISTS listed_lines)
    if(NOT line MATCHES "^[ \t]*([^ \t]+)[ \t]+([^ \t]+)[ \t]+[^ \t]")
      string(APPEND problems "  ${REACH_UP_LIST}: \"${line}\" is not \"<source> <header> <why>\"\n")
      continue()
    endif()
    list(APPEND allowed "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
  endforeach()

  file(GLOB_RECURSE files RELATIVE "${src_dir}" "${src_dir}/*.h" "${src_dir}/*.cpp")
  list(FILTER files EXCLUDE REGEX "^platform/")
  set(used "")
  foreach(file IN LISTS files)
    layer_of("${file}" own)
    list(FIND GAME_LAYERS "${own}" own_rank)
    if(own_rank EQUAL -1)
      string(APPEND problems "  src/${file}: not in a known game folder (add its folder to GAME_LAYERS in cmake/check_layers.cmake)\n")
      continue()
    endif()
    includes_of("${src_dir}/${file}" targets)
    foreach(target IN LISTS targets)
      if(target MATCHES "^platform/")
        continue()
      endif()
      layer_of("${target}" target_layer)
      list(FIND GAME_LAYERS "${target_layer}" target_rank)
      if(target_rank EQUAL -1)
        string(APPEND problems "  src/${file}: includes \"${target}\" of an unknown game folder\n")
      elseif(target_rank GREATER own_rank)
        if(file MATCHES "\\.cpp$" AND "${file}>${target}" IN_LIST allowed)
          list(APPEND used "${file}>${target}")
          continue()
        endif()
        set(hint "")
        if(file MATCHES "\\.cpp$")
          set(hint " (list it in cmake/game_reach_up.txt only if a static reference needs it)")
        endif()
        string(APPEND problems "  src/${file}: ${own} includes \"${target}\" of ${target_layer}, which lies above it${hint}\n")
      endif()
    endforeach()
  endforeach()
  # A listed reach that no source makes any more is taken off the list, so that it stays true.
  foreach(pair IN LISTS allowed)
    if(NOT pair IN_LIST used)
      string(REPLACE ">" " -> " shown "${pair}")
      string(APPEND problems "  ${REACH_UP_LIST}: ${shown} is listed, but no source reaches up so (remove the line)\n")
    endif()
  endforeach()
  set(order "${GAME_LAYERS}")
endif()

# Every folder says what it holds and whom it may call.
foreach(layer IN LISTS order)
  if(PART STREQUAL "platform")
    set(folder "${src_dir}/platform/${layer}")
  else()
    set(folder "${src_dir}/${layer}")
  endif()
  if(IS_DIRECTORY "${folder}" AND NOT EXISTS "${folder}/README.md")
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${folder}")
    string(APPEND problems "  ${shown}: has no README.md (what it holds, what it may include)\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The ${PART} files include against their order (${order}):\n${problems}")
endif()
list(LENGTH files count)
message(STATUS "check_layers: ${count} ${PART} files include only downward")

if(PART STREQUAL "platform")
  include("${CMAKE_CURRENT_LIST_DIR}/check_engine_nouns.cmake")
endif()
