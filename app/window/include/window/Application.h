// The program entry of the window: runs the main window until it is closed.
#pragma once

namespace window {

// The one line printed when there is no graphical session to show the window.
inline constexpr const char* kNoDisplay =
    "no display: the window needs a graphical session; see imgenv --help for the command line";

// Creates the application and the main window, loads the picture argv[1]
// when there is one, runs the message loop; returns the application's exit
// code (0 when the window was closed), 1 when an error ended it, and 1 (after
// kNoDisplay on standard error) when there is no display to show it on.
int Run(int argc, char** argv);

}  // namespace window
