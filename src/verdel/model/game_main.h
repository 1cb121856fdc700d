#pragma once
// The game's main routine, from the first object to the last: the
// application object, the per-user folders, the language's property files,
// skins and texts, the player's options, the window's icon and title, the game
// session, the first screen and the menu music, then the main loop and an
// orderly shutdown that saves the game.
namespace tarvo::verdel {

class App;

// Builds the application object and runs the program with it; 0 on every
// path that reaches the end.
int game_main();
// The program on an application object built (not initialised) by the caller.
int game_main(App& app);

// The language's and the common property files, given to the application and
// opened in their managers, the language's first.
void load_properties(App& app);

// Settles the temporaries that writes cut short left among the player's files, in the copy that
// holds the profile's lock only: at the start, before any player file is read, every kind but the
// saved games; once the data set's pictures are loaded (`pictures_loaded`), before a game can be
// opened, the saved games, whose reading asks for those pictures.
void settle_half_written_files(App& app, bool pictures_loaded);

} // namespace tarvo::verdel
