# The layer check refuses what it is there to refuse: each case writes a small src/ tree, runs
# cmake/check_layers.cmake on it and expects it to pass, or to fail naming the fault.
#   cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch folder> -P tests/layers/check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(check "${SOURCE_DIR}/cmake/check_layers.cmake")
set(failures "")

# run_case(<name> <part> <expect: pass or the message it must print> <reach-up list> <file> <includes> ...)
# Files come in pairs: a path under src/ and its includes, separated by commas ("-" for none).
function(run_case name part expect listing)
  set(tree "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${tree}")
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET pairs ${i} path)
    list(GET pairs ${j} includes)
    string(REPLACE "," ";" includes "${includes}")
    set(text "")
    foreach(target IN LISTS includes)
      if(NOT target STREQUAL "-")
        string(APPEND text "#include \"${target}\"\n")
      endif()
    endforeach()
    file(WRITE "${tree}/src/${path}" "${text}")
    # Every folder of the tree gets its README but the one the case leaves out.
    get_filename_component(folder "${tree}/src/${path}" DIRECTORY)
    if(NOT folder STREQUAL "${tree}/src" AND NOT folder STREQUAL "${tree}/src/${without_readme}")
      file(WRITE "${folder}/README.md" "# folder\n")
    endif()
  endforeach()
  file(WRITE "${tree}/reach_up.txt" "# source header why\n${listing}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DPART=${part}
                          -DREACH_UP_LIST=${tree}/reach_up.txt -P ${check}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}")
  if(expect STREQUAL "pass")
    if(NOT result EQUAL 0)
      string(APPEND failures "${name}: expected to pass, failed with:\n${said}\n")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "${name}: expected to fail with \"${expect}\", passed\n")
  else()
    string(FIND "${said}" "${expect}" at)
    if(at EQUAL -1)
      string(APPEND failures "${name}: expected \"${expect}\", got:\n${said}\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(reach "frame/level_lifecycle.cpp board/level_container.h Success sets the board's flags")

# The game: downward includes, and a listed source's reach, pass.
run_case(game_downward game pass "${reach}"
  game_types.h "-"
  frame/level_lifecycle.h "game_types.h,platform/core/log.h"
  frame/level_lifecycle.cpp "frame/level_lifecycle.h,board/level_container.h"
  board/level_container.h "game_types.h,frame/level_lifecycle.h"
  ui/panel.h "board/level_container.h")
# A header that includes upward fails, even when a source of its folder may reach there.
run_case(game_header_upward game "src/frame/level_lifecycle.h: frame includes \"ui/panel.h\" of ui, which lies above it" "${reach}"
  frame/level_lifecycle.h "ui/panel.h"
  frame/level_lifecycle.cpp "board/level_container.h"
  board/level_container.h "-"
  ui/panel.h "-")
# A listed reach does not let a header of the same name through.
run_case(game_listed_header game "src/frame/level_lifecycle.h: frame includes \"board/level_container.h\" of board" "frame/level_lifecycle.h board/level_container.h a header reaching up"
  frame/level_lifecycle.h "board/level_container.h"
  board/level_container.h "-")
# A source that reaches up without being listed fails.
run_case(game_source_unlisted game "src/hammers/hook.cpp: hammers includes \"obstacles/piggy_control.h\" of obstacles, which lies above it" ""
  hammers/hook.cpp "obstacles/piggy_control.h"
  obstacles/piggy_control.h "-")
# A listed reach that no source makes any more fails, so that the list stays true.
run_case(game_stale_listing game "frame/level_lifecycle.cpp -> board/level_container.h is listed, but no source reaches up so" "${reach}"
  frame/level_lifecycle.cpp "-"
  board/level_container.h "-")
# A listed line without its reason fails.
run_case(game_listing_without_reason game "is not \"<source> <header> <why>\"" "frame/level_lifecycle.cpp board/level_container.h"
  frame/level_lifecycle.cpp "board/level_container.h"
  board/level_container.h "-")
# A folder outside the order, or an include of one, fails.
run_case(game_unknown_folder game "src/gadgets/hammer_mesh.cpp: not in a known game folder" ""
  gadgets/hammer_mesh.cpp "-")
run_case(game_include_unknown game "includes \"gadgets/thing.h\" of an unknown game folder" ""
  board/pipe.h "gadgets/thing.h")
# A folder without a README fails, in either half.
set(without_readme obstacles)
run_case(game_folder_without_readme game "src/obstacles: has no README.md" ""
  obstacles/ice_control.cpp "board/level_container.h"
  board/level_container.h "-")
set(without_readme platform/audio)
run_case(engine_folder_without_readme platform "src/platform/audio: has no README.md" ""
  platform/audio/audio.h "platform/core/log.h"
  platform/core/log.h "-")
set(without_readme "")

# The engine: a game header, or a subsystem above, fails; a component source may reach its world.
run_case(engine_game_header platform "src/platform/render/meshes.cpp: includes \"hammers/hook.h\", which is not an engine header" ""
  platform/render/meshes.cpp "hammers/hook.h")
run_case(engine_upward platform "src/platform/core/log.h: core includes \"platform/world/world.h\" of world" ""
  platform/core/log.h "platform/world/world.h")
run_case(engine_world_from_source platform pass ""
  platform/physics/collider.cpp "platform/world/world.h,platform/core/log.h")
# An engine file that names a game noun fails, in an identifier too; the plain words left out pass.
run_case(engine_names_a_noun platform "src/platform/render/scene.cpp:1: names \"piggy\"" ""
  platform/render/scene.cpp "platform/render/piggyBank.h"
  platform/render/piggyBank.h "-")
run_case(engine_plain_words platform pass ""
  platform/physics/bounding_box.h "platform/core/log_level.h"
  platform/core/log_level.h "-")

if(failures)
  message(FATAL_ERROR "The layer check let a fault through or refused a sound tree:\n${failures}")
endif()
message(STATUS "check_layers_test: every case behaved")
