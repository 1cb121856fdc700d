#pragma once
// Playback controls of the application's demo: the sound toggle and the "Marker List" and "Jump To
// Time" dialogs. Positions are times before the end of the demo.
#include <string>
#include <vector>

namespace Kavo {

class KavoAppBase;

// Silences music and effects, or brings back the volumes it saved.
void ToggleDemoSound();
// The dialogs, modal on the main window; their result. The framework dialogs that show them are
// not built yet: both fail as a dialog whose template cannot be made (-1).
int ShowDemoMarkerList();
int ShowDemoJumpToTime();

// "name (hh:mm:ss)" for every marker ahead of the current update, in list order.
std::vector<std::string> DemoMarkerListTexts(const KavoAppBase& app);
// A time text in seconds: pieces split at ':', each (atoi) added to 60 times the running total.
int ParseDemoJumpSeconds(const std::string& text);
// The text last entered ("DemoJumpTime", at most 1000 bytes), read outside the demo.
std::string DemoJumpTimeText(KavoAppBase& app);
// The "Ok" of "Jump To Time": keeps the text (at most 500 characters) in "DemoJumpTime" and jumps
// to that time before the end.
void ApplyDemoJumpTime(KavoAppBase& app, const std::string& text);

} // namespace Kavo
