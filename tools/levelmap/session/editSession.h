#pragma once

#include <string>
#include <vector>

// levelmap --session FOLDER COMMAND [ARGUMENT...]: one editing session a working folder. Runs
// the command while FOLDER/edit.lock names this tool's process, and exits as the command did
// (128 + the signal's number when a signal ended it). While another session's tool provably
// runs (its process id, start and executable, as the lock records them), it says so in one line
// and exits 2, running nothing and touching nothing; a lock of a session that has ended, or
// junk, is taken over.
int holdEditSession(const std::string& folder, const std::vector<std::string>& command);
