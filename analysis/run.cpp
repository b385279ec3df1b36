#include "analysis/run.h"

#include "analysis/fields.h"
#include "platform/file_io.h"

#include <limits>
#include <memory>
#include <stdexcept>

namespace ruk {

namespace {

// Read buffer of the run. Large enough that the per-read overhead vanishes next to the
// per-line work, small enough to stay in the L2 cache.
constexpr std::size_t readBufferSize = 256 * 1024;

bool containsMarker(std::string_view path, char first) {
    // Case-insensitive for a to z only, as upper-casing the path would be.
    const char lower = static_cast<char>(first - 'A' + 'a');
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if ((path[i] == first || path[i] == lower) && (path[i + 1] == 'K' || path[i + 1] == 'k')) {
            return true;
        }
    }
    return false;
}

DealRow& dealRow(Store& store) {
    const auto game = static_cast<std::size_t>(store.gameCount);
    if (store.dealTable.size() <= game) {
        store.dealTable.resize(game + 1);
    }
    return store.dealTable[game];
}

void closeGame(Store& store) {
    if (store.gameCount == std::numeric_limits<std::int32_t>::max()) {
        throw std::length_error("Too many games in one log");
    }
    const auto game = static_cast<std::size_t>(store.gameCount);
    const auto file = static_cast<std::size_t>(store.fileCount);
    if (store.moveTable.size() <= game) {
        store.moveTable.resize(game + 1);
    }
    std::vector<std::string>& row = store.moveTable[game];
    if (row.size() <= file) {
        row.resize(file + 1);
    }
    // A copy, not a move: the cell gets an exact-size buffer and moveLine keeps its capacity
    // for the next game.
    row[file] = store.moveLine;
    store.moveLine.clear();
    dealRow(store)[firstPlayerCell] = store.firstPlayer;
    store.firstMovePending = true;
    ++store.gameCount;
}

} // namespace

void roleFromPath(Store& store, std::string_view path) {
    if (containsMarker(path, 'C')) {
        store.logRole = "CK";
    }
    if (containsMarker(path, 'N')) {
        store.logRole = "NK";
    }
    if (store.logRole.empty()) {
        store.logRole = "CK";
    }
}

void setRecord(Store& store, std::string_view line) {
    std::string_view source = trim(line);
    store.firstField.assign(GetField(source));
    store.kindField.assign(GetField(source));
    store.codeField.assign(GetField(source));
    store.dataField.assign(GetField(source));
}

void processLine(Store& store, std::string_view line) {
    processLine(store, line, findColons(line));
}

void processLine(Store& store, std::string_view line, const Colons& colons) {
    // The first field is kept only for the last line of a log, see setRecord.
    const Record record = splitRecord(line, colons);
    if (record.kind == "TF") {
        store.logRole.assign(record.code);
    }
    Parser(store, record.code, record.data);
}

namespace {

enum class Event { none, ownMove, ownPass, otherMove, otherPass, gameEnd, deal };

// The event of a trimmed code. Every code is two letters, so two byte tests decide it.
Event eventOf(std::string_view c) noexcept {
    if (c.size() != 2) {
        return Event::none;
    }
    switch (c[0]) {
    case 'P':
        return c[1] == 'M' ? Event::ownMove : c[1] == 'P' ? Event::ownPass : Event::none;
    case 'R':
        return c[1] == 'M' ? Event::otherMove : c[1] == 'P' ? Event::otherPass : Event::none;
    case 'G':
        return c[1] == 'M' || c[1] == 'E' || c[1] == 'P' ? Event::gameEnd
               : c[1] == 'C'                             ? Event::deal
                                                         : Event::none;
    default:
        return Event::none;
    }
}

} // namespace

void Parser(Store& store, std::string_view code, std::string_view data) {
    const Event event = eventOf(trim(code));
    switch (event) {
    case Event::ownMove:
    case Event::ownPass:
    case Event::otherMove:
    case Event::otherPass:
        if (store.firstMovePending) {
            // "P" records are the log's own role, "R" records the other role; any role other
            // than exactly "CK" counts as "NK".
            const bool own = event == Event::ownMove || event == Event::ownPass;
            const bool logIsCk = store.logRole == "CK";
            store.firstPlayer = (logIsCk == own) ? "CK" : "NK";
            store.firstMovePending = false;
        }
        if (event == Event::ownMove || event == Event::otherMove) {
            // One or two bytes: appended byte by byte, which the compiler inlines, rather than
            // through a general append and its memcpy call.
            for (const char c : getMossa(data)) {
                store.moveLine.push_back(c);
            }
        } else {
            store.moveLine += 'P';
        }
        break;
    case Event::gameEnd:
        closeGame(store);
        break;
    case Event::deal:
        buildmano(store, data);
        break;
    case Event::none:
        break;
    }
}

void buildmano(Store& store, std::string_view data) {
    const std::string_view card = subField(data, 0);
    const std::string_view view = subField(data, 1);
    dealRow(store)[dealCellOf(view)].assign(card);
}

LogReader::LogReader(Store& store, std::string_view path) : store_(store) {
    roleFromPath(store_, path);
    store_.gameCount = 0;
    store_.moveLine.clear();
    store_.firstMovePending = true;
}

bool LogReader::feed(std::string_view bytes) {
    return lines_.feed(bytes, [this](std::string_view line, const Colons& colons) {
        processLine(store_, line, colons);
        sawLine_ = true;
    });
}

void LogReader::finish() {
    lines_.finish([this](std::string_view line, const Colons& colons) {
        processLine(store_, line, colons);
        sawLine_ = true;
    });
    abandon();
    ++store_.fileCount;
}

void LogReader::abandon() {
    // Only the last line's fields are kept, so they are filled once per log instead of per line.
    if (sawLine_) {
        setRecord(store_, lines_.lastLine());
    }
}

void readLogs(Store& store, const std::vector<std::string>& paths) {
    const auto buffer = std::make_unique<char[]>(readBufferSize);
    for (const std::string& path : paths) {
        LogReader reader(store, path);
        try {
            platform::InputFile file(path);
            for (;;) {
                const std::size_t n = file.read(buffer.get(), readBufferSize);
                if (n == 0 || !reader.feed(std::string_view(buffer.get(), n))) {
                    break;
                }
            }
            file.close();
        } catch (...) {
            reader.abandon();
            throw;
        }
        reader.finish();
    }
}

} // namespace ruk
