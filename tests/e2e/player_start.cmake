# The game started as a player starts it (player_start.sh): its own per-user folders, the data set
# beside it, headless, to the main menu, after the player's files were prepared. One row a case:
# the steps, then what must come of the run (exit code, menu, what the player was told, the files
# that must stay whole).
set(PLAYER_START ${CMAKE_CURRENT_BINARY_DIR}/player_start)
# Places below the player's home.
set(PRODUCT data/Tarvo/Verdel/verdel)
set(OPTIONS ${PRODUCT}/config/config_user.cfg.xml)
set(REGISTRY config/Tarvo/Verdel/registry.reg)
set(PROFILES ${PRODUCT}/profiles)

function(player_start name)
  add_test(NAME PlayerStart.${name}
           COMMAND bash ${E2E}/player_start.sh ${PLAYER_START}/${name}
                   $<TARGET_FILE:verdel_game> ${ARGN})
  set_tests_properties(PlayerStart.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS player_start)
endfunction()

# A first start: the menu, nothing to tell.
player_start(FirstStart --not-told=.)
