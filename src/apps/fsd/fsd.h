// The console decryptor: checks its three paths, loads the key file and
// streams the input through the block reader into a new output file.
#pragma once

namespace formsmith::fsd {

// Runs fsd with the process's arguments; returns the exit status.
int run(int argc, char** argv);

}  // namespace formsmith::fsd
