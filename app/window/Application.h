// The program entry of the window: runs the main form until it is closed.
#pragma once

namespace window {

// Creates the application and the main form, runs the message loop; 0 when
// the form was closed.
int Run(int argc, char** argv);

}  // namespace window
