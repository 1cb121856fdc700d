#pragma once
// The display faults Xlib would end the program for, watched so that they end it as a close does.
// A window of ours that another client destroyed (a desktop taking it away, `xdotool windowclose`)
// answers its next use with BadWindow or BadDrawable errors, and a display that goes away (its
// server ended, the connection cut) with an I/O error: Xlib's own handlers print and exit(1) at
// either, before the game could keep anything. Watched, each only marks what happened; the window
// turns the mark into the close message its close button makes.
struct SDL_Window;

namespace platform {

// Watches the display `window` (an SDL window) is on, and that window, from now on; nothing where
// SDL's video system is not X11. The handlers stay for the rest of the process: errors of the
// window's last requests may come in at any later call. Errors about anything else go on to the
// handler that was there before.
void watch_window_display(SDL_Window* window);
// The watched window's own end (its destruction by us): its errors are ours no more.
void forget_watched_window();
// The watched window was destroyed by someone else.
bool watched_window_gone();
// True once after the watched window was destroyed or its display lost: the time to close it.
bool take_window_taken_away();
// The watched display's connection is lost: nothing may be asked of it any more.
bool watched_display_lost();
// Waits until the watched display has answered every request made so far, so that the errors it
// still owes come in while the watch stands; nothing once the display is lost.
void settle_watched_display();

} // namespace platform
