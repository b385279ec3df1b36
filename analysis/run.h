// The analysis run: reads the logs and interprets every record into the store.
#pragma once

#include "analysis/log_file.h"
#include "analysis/store.h"

#include <string>
#include <vector>

namespace ruk {

// Reads the logs at `paths` in the order given into `store`, which should be fresh (a
// default-constructed Store): the results of the run are in it afterwards. The role of each log
// comes from its path (see LogReader), so pass full paths.
//
// Throws FileError (naming the file) when a log cannot be opened, read or closed: the remaining
// logs are not read, fileCount is not advanced for the failing one, and the store keeps what the
// records read before the error wrote. Throws std::bad_alloc when memory runs out, and
// std::length_error when a log closes more than 2^31 - 1 games. `control`, when given, can stop
// the run (it then throws ReadCancelled), is told how far it has read and keeps where the games
// begin (see ReadControl).
void readLogs(Store& store, const std::vector<std::string>& paths,
              const ReadControl* control = nullptr);

} // namespace ruk
