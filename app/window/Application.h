// The program entry of the window: runs the main form until it is closed.
#pragma once

namespace window {

// Creates the application and the main form, runs the message loop; returns
// the application's exit code (0 when the form was closed), 1 when an error
// ended it.
int Run(int argc, char** argv);

}  // namespace window
