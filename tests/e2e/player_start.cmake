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

# Nor does one without its skin: the menu would have no buttons, and nothing would be said.
player_start(DataSetWithoutTheSkin --drop=$<TARGET_FILE:pak>:xml.pak:xml/en/skin_en.xml
             --exit=1 --no-menu --told=xml/en/skin_en.xml)
# A data folder that cannot be written (read-only, for root as well): the menu, and the player told
# once that nothing of this game can be kept; no write's failure told besides, nothing lost.
player_start(ReadOnlyDataFolder --start --read-only=data --told=nothing.of.this.game.can.be.kept
             --not-told=could.not.be|not.saved --whole=${OPTIONS})
# A start that changes nothing writes nothing in the player's data folder.
player_start(StartThatChangesNothing --start --same=data --not-told=.)
# A damaged options file: the game starts on what could be read and the defaults, and says so once.
player_start(OptionsCutInHalf --put=config_user.cfg.xml:${OPTIONS} --cut=${OPTIONS} "--told=options file .*damaged")
player_start(OptionsFolderInPlace --folder=${OPTIONS} "--told=options file .*could not be read")
player_start(OptionsNestedTooDeeply --nest=${OPTIONS} "--told=options file .*damaged")
# Options that cannot be written: the game plays on and says once that they are not kept.
player_start(OptionsFolderIsAFile --file=${PRODUCT}/config --whole=${PRODUCT}/config
             "--told=options cannot be saved.*the file verdel/config is in the way")
player_start(OptionsDiskFull --put=config_user.cfg.xml:${OPTIONS} --fail=write:ENOSPC:${OPTIONS}.tmp
             --whole=${OPTIONS} "--told=options cannot be saved.*No space left")

# Damaged options whose rewrite fails: the damaged file stays in its place, under its own name only,
# and the player hears that and why, not that it was put aside.
player_start(OptionsDamagedAndDiskFull --put=config_user.cfg.xml:${OPTIONS} --cut=${OPTIONS}
             --fail=write:ENOSPC:${OPTIONS}.tmp --whole=${OPTIONS} --gone=${OPTIONS}.bad
             "--told=options file .*damaged.*could not be written again .*No space left" --not-told=put.aside)
player_start(OptionsFolderNotWritable --put=config_user.cfg.xml:${OPTIONS} --fail=openat:EACCES:${OPTIONS}.tmp
             --whole=${OPTIONS} "--told=options cannot be saved.*Permission denied")
# A disk that fails every read of a file: the file is left as it is and nothing is written over it.
player_start(OptionsReadError --put=config_user.cfg.xml:${OPTIONS} --fail=read:EIO:${OPTIONS} --whole=${OPTIONS}
             "--told=options file .*could not be read" "--log=config_user.cfg.xml.*could not be read")
player_start(RegistryReadError --start --fail=read:EIO:${REGISTRY} --whole=${REGISTRY}
             "--told=settings file .*could not be read" "--log=registry.reg.*could not be read")
# A damaged player list and the game ended while it loads: the list is made again from the
# folders, and the player hears of it before the game ends, in the box at exit.
player_start(ProfileListCutEndedWhileLoading --put=campaign_users.id:${PROFILES}/users.id
             --put=campaign_last_logged_user.dat:${PROFILES}/last_logged_user.dat
             --put=campaign_user.dat:${PROFILES}/0/user.dat --cut=${PROFILES}/users.id --quit-after=2 --no-menu
             "--told=list of players was missing or damaged")
# A file in the way of a folder is named as such, never as the player's file missing.
player_start(ProfileFolderIsAFile --put=users.id:${PROFILES}/users.id
             --put=last_logged_user.dat:${PROFILES}/last_logged_user.dat --file=${PROFILES}/0 --whole=${PROFILES}/0
             "--told=progress could not be saved: verdel/profiles/0/user.dat .*the file verdel/profiles/0 is in the way"
             "--not-told=Free some disk space" --not-told=was.missing)


# Temporary files of files written for the first time, whose loaders do not run at the start: a
# whole one takes its file's place (a cached sound, whole), a damaged one, the only copy of its
# bytes, is kept aside (a high-score table cut short).
set(MENU_SOUND data/Tarvo/Verdel/cached/data/sounds/ui/dialog_open.wav)
player_start(TemporariesWithoutTheirFiles --start --move=${MENU_SOUND}:${MENU_SOUND}.tmp
             --put=users.id:${SCORES}.tmp --cut=${SCORES}.tmp
             --gone=${MENU_SOUND}.tmp --made=${MENU_SOUND} --gone=${SCORES}.tmp --gone=${SCORES}
             --made=${SCORES}.tmp.bad "--log=Took .*dialog_open.wav.tmp, whole, into its file's place" --not-told=.)
# A kill between the first autosave's write and its rename leaves it whole as its temporary only:
# the start takes it into place (once the pictures a saved game's reading asks for are there), so
# that Continue finds the farm; nothing is told.
player_start(FirstAutosaveLeftAsItsTemporary --put=campaign_users.id:${PROFILES}/users.id
             --put=campaign_last_logged_user.dat:${PROFILES}/last_logged_user.dat
             --put=campaign_user.dat:${PROFILES}/0/user.dat --put=first_autosave.game:${AUTOSAVE}.tmp --made=${AUTOSAVE} --gone=${AUTOSAVE}.tmp
             "--log=Took .*autosave.game.tmp, whole, into its file's place" --not-told=.)
# A damaged settings store: what reads is kept, the damaged bytes are kept aside, told once.
player_start(SettingsCutInHalf --start --cut=${REGISTRY}
             "--told=settings file .*registry.reg was damaged.*put aside as .*registry.reg.bad" --made=${REGISTRY}.bad)
player_start(SettingsRandomBytes --start --put=users.id:${REGISTRY}
             "--told=settings file .*registry.reg was damaged.*put aside as .*registry.reg.bad" --made=${REGISTRY}.bad)
# A damaged settings store that cannot be written anew (a full disk, a folder the player cannot
# write in): it stays in its place, nothing is kept aside, and the player hears why, once.
player_start(SettingsDamagedAndDiskFull --start --cut=${REGISTRY} --fail=write:ENOSPC:${REGISTRY}.tmp
             --whole=${REGISTRY} --gone=${REGISTRY}.bad
             "--told=settings file .*damaged.*could not be written again .*No space left" --not-told=put.aside)
player_start(SettingsDamagedInAFolderNotWritable --start --cut=${REGISTRY} --fail=openat:EACCES:${REGISTRY}.tmp
             --whole=${REGISTRY} --gone=${REGISTRY}.bad
             "--told=settings file .*damaged.*could not be written again .*Permission denied" --not-told=put.aside)
# A start that changes nothing leaves the settings store alone too.
player_start(StartThatChangesNoSetting --start --same=config --not-told=.)
# No home folder in the environment: the account's home from the password database; without one,
# the player is told once that nothing can be kept, and nothing is written in the working folder,
# at the root of the file system or anywhere that outlasts the run.
player_start(HomeFromThePasswordDatabase --no-home=account --made=account/.local/share/Tarvo/Verdel/verdel/config/config_user.cfg.xml
             --made=account/.config/Tarvo/Verdel/registry.reg --not-told=.)
# A run killed there left its folder in the temporary folder: the start clears it.
player_start(NoHomeFolder --no-home=none --killed-run --told=nothing.of.this.game.can.be.kept
             --not-told=could.not.be|not.saved)
