# Run by CPack on the staged tree of the .deb, after the install and before packing
# (CPACK_PRE_BUILD_SCRIPTS). A hand install keeps share/tapwright/fonts and bin/tapwright as they
# are; a Debian package puts a game's program in /usr/games and takes fonts that Debian packages
# from those packages (the .deb depends on them) instead of carrying copies. The game finds its
# assets from its own place, ../share/tapwright, from /usr/games as from /usr/bin.
set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${usr}/bin/tapwright")
  message(FATAL_ERROR "no usr/bin/tapwright in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/tapwright" "${usr}/games/tapwright")
file(GLOB left "${usr}/bin/*")
if(left)
  message(FATAL_ERROR "usr/bin holds more than the game: ${left}")
endif()
file(REMOVE_RECURSE "${usr}/bin")

# Each font of share/tapwright/fonts and the file of the Debian package that holds the same font.
set(fonts
    Comfortaa-Bold.ttf ../../fonts/truetype/comfortaa/Comfortaa-Bold.ttf
    FontAwesome.ttf ../../fonts/truetype/font-awesome/fontawesome-webfont.ttf)
while(fonts)
  list(POP_FRONT fonts font system)
  file(REMOVE "${usr}/share/tapwright/fonts/${font}")
  file(CREATE_LINK "${system}" "${usr}/share/tapwright/fonts/${font}" SYMBOLIC)
endwhile()
