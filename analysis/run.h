// The analysis run: reads the logs and interprets every record into the store.
#pragma once

#include "analysis/line_splitter.h"
#include "analysis/store.h"

#include <string>
#include <string_view>
#include <vector>

namespace ruk {

// Reads the logs at `paths` in the order given into `store`, which should be fresh (a
// default-constructed Store): the results of the run are in it afterwards. The role of each log
// comes from its path (see roleFromPath), so pass full paths.
//
// Throws FileError (naming the file) when a log cannot be opened, read or closed: the remaining
// logs are not read, fileCount is not advanced for the failing one, and the store keeps what the
// records read before the error wrote. Throws std::bad_alloc when memory runs out.
// Allocates the store's rows and cells and one fixed-size read buffer; nothing per line.
void readLogs(Store& store, const std::vector<std::string>& paths);

// Reads the bytes of one log as the run reads the file at `path`: the role from `path`, the
// per-log start values, then every line. readLogs feeds it from the file; tests and the fuzzer
// feed it bytes directly, cut anywhere: the store comes out the same however the bytes are cut.
class LogReader {
public:
    // Starts a log: role from the path, gameCount 0, empty moveLine, firstMovePending true.
    LogReader(Store& store, std::string_view path);
    // Returns false once the log has ended (byte 26 at the start of a line); stop feeding then.
    // Throws std::bad_alloc only.
    bool feed(std::string_view bytes);
    // The log is complete: reads its last line, keeps the last line's fields in the store and
    // advances fileCount.
    void finish();
    // The log failed part way: keeps the last line's fields; fileCount stays.
    void abandon();

private:
    Store& store_;
    LineSplitter lines_;
    bool sawLine_ = false;
};

// Sets logRole from a path: "CK" if the path upper-cased (letters a to z only) contains "CK",
// then "NK" if it contains "NK"; if logRole is then still empty, "CK".
void roleFromPath(Store& store, std::string_view path);

// One line of text (line end already removed): trimmed, split into four fields, a role record
// applied, and its code interpreted.
void processLine(Store& store, std::string_view line);
// The same, for a line whose colons are already known (see findColons).
void processLine(Store& store, std::string_view line, const Colons& colons);

// Fills firstField, kindField, codeField and dataField from a line of text.
void setRecord(Store& store, std::string_view line);

// Interprets one record: `code` is its third field, `data` its fourth.
void Parser(Store& store, std::string_view code, std::string_view data);

// Stores one dealt card of a "GC" record in the deal row of the game in progress.
void buildmano(Store& store, std::string_view data);

} // namespace ruk
