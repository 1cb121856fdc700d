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

# Two copies on one profile, each with a runtime folder of its own: the second ends at once with
# exit code 0, before the menu, and the first plays on with the player's files whole.
player_start(SecondCopyOnOneProfile --start --running --exit=0 --no-menu --not-told=. --whole=${OPTIONS})
# Temporary files that writes cut short left in the player's folder are gone after the start: one
# beside its whole file, and empty ones of the autosave, a high-score table, the properties and a
# cached sound. The whole files beside them stay, and no message speaks of them (the autosave's
# folder makes a profile's folder, which the profile list tells of).
set(AUTOSAVE ${PROFILES}/0/saved_games/adventure/autosave.game)
set(SCORES ${PROFILES}/adventure_casual.hs)
set(CACHED_SOUND data/Tarvo/Verdel/cached/tap.wav)
player_start(OrphanTemporaryFiles --start --file=${OPTIONS}.tmp --empty=${AUTOSAVE}.tmp --empty=${SCORES}.tmp
             --empty=${PRODUCT}/xml/properties.xml.tmp --empty=${CACHED_SOUND}.tmp
             --gone=${OPTIONS}.tmp --gone=${AUTOSAVE}.tmp --gone=${SCORES}.tmp
             --gone=${PRODUCT}/xml/properties.xml.tmp --gone=${CACHED_SOUND}.tmp --whole=${OPTIONS} --not-told=tmp)
# A data set without a farm's file does not start: the box names the file, and the exit fails.
player_start(DataSetWithoutALocationFile --drop=$<TARGET_FILE:pak>:xml.pak:xml/locations/location_3.xml
             --exit=1 --no-menu --told=xml/locations/location_3.xml)
# A data folder that cannot be written (read-only, for root as well): the menu, and the player told
# once that nothing of this game can be kept; no write's failure told besides, nothing lost.
player_start(ReadOnlyDataFolder --start --read-only=data --told=nothing.of.this.game.can.be.kept
             --not-told=could.not.be|not.saved --whole=${OPTIONS})
# A start that changes nothing writes nothing in the player's data folder.
player_start(StartThatChangesNothing --start --same=data --not-told=.)
