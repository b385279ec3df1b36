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

enum class Event : std::uint8_t { none, turn, gameEnd, deal };

struct Code {
    char name[2];
    Event event;
    bool own;  // a turn of the log's own role ("P" records), not the other's ("R" records)
    bool move; // a turn naming a card view, not a pass
};

constexpr Code codes[] = {
    {{'P', 'M'}, Event::turn, true, true},      {{'P', 'P'}, Event::turn, true, false},
    {{'R', 'M'}, Event::turn, false, true},     {{'R', 'P'}, Event::turn, false, false},
    {{'G', 'M'}, Event::gameEnd, false, false}, {{'G', 'E'}, Event::gameEnd, false, false},
    {{'G', 'P'}, Event::gameEnd, false, false}, {{'G', 'C'}, Event::deal, false, false},
};

// Every code is two letters. The slot of a two-letter code picks its one candidate without a
// branch: the codes of a log's records follow no pattern, so a chain of tests on the letters
// is mispredicted on most lines.
constexpr std::size_t slotOf(char first, char second) noexcept {
    return (static_cast<std::size_t>(first) * 3 + static_cast<std::size_t>(second)) & 31;
}

struct CodeSlots {
    Code slot[32];
    constexpr CodeSlots() : slot{} {
        for (const Code& code : codes) {
            slot[slotOf(code.name[0], code.name[1])] = code;
        }
    }
};
constexpr CodeSlots codeSlots;

static_assert([] {
    for (const Code& code : codes) {
        if (codeSlots.slot[slotOf(code.name[0], code.name[1])].event != code.event) {
            return false; // two codes share a slot
        }
    }
    return true;
}());

// The code of a trimmed code field; an all-zero Code (Event::none) when it is none of them.
const Code& codeOf(std::string_view c) noexcept {
    static constexpr Code none{};
    if (c.size() != 2) {
        return none;
    }
    const Code& candidate = codeSlots.slot[slotOf(c[0], c[1])];
    return candidate.name[0] == c[0] && candidate.name[1] == c[1] ? candidate : none;
}

// Appends a move code of one or two bytes. The code views a string literal, so the byte after
// a one-byte code is its terminating NUL and can be read: both bytes are written and the size
// set, with no branch on the code's length.
void appendCode(std::string& moveLine, std::string_view code) {
    const std::size_t size = moveLine.size();
    moveLine.resize(size + 2);
    moveLine[size] = code.data()[0];
    moveLine[size + 1] = code.data()[1];
    moveLine.erase(size + code.size()); // sets the length; no branch on it
}

} // namespace

void Parser(Store& store, std::string_view code, std::string_view data) {
    const Code& c = codeOf(trim(code));
    switch (c.event) {
    case Event::turn: {
        if (store.firstMovePending) {
            // Any role other than exactly "CK" counts as "NK".
            const bool logIsCk = store.logRole == "CK";
            store.firstPlayer = (logIsCk == c.own) ? "CK" : "NK";
            store.firstMovePending = false;
        }
        const std::string_view move = getMossa(data); // "?" for a pass's data; cheap
        appendCode(store.moveLine, c.move ? move : std::string_view("P"));
        break;
    }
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
    const DealCard deal = dealCardOf(data);
    dealRow(store)[deal.cell].assign(deal.card);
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
