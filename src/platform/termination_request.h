#pragma once
// The system's request to end the program (logout, shutdown, kill, Ctrl+C, a closed terminal):
// SIGTERM, SIGINT and SIGHUP. The first one only marks a request; the window turns it into the
// close message its close button makes, so the program ends through its ordinary shutdown. A
// second one ends the process at once.
namespace platform {

void install_termination_handlers();
// Puts the handlers found at installation back and forgets any request.
void remove_termination_handlers();
// True once for a request not yet taken.
bool take_termination_request();

} // namespace platform
