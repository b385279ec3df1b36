// The event interpreter: what each record of a log does to the store.
#pragma once

#include "analysis/card_views.h"
#include "analysis/fields.h"
#include "analysis/inlining.h"
#include "analysis/slot_index.h"
#include "analysis/store.h"
#include "analysis/sub_fields.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace ruk {

// What a record's code does: a turn that names a card view ("PM", "RM"), a turn recorded as "P"
// ("PP", "RP"), the end of a game, a dealt card; or nothing.
enum class Event : unsigned char { none, move, pass, gameEnd, deal };

struct Code {
    std::string_view name;
    Event event = Event::none;
    bool own = false; // a turn of the log's own role ("P" records), not the other's ("R" records)
};

// The event codes of the records; every other code is ignored.
inline constexpr Code codes[] = {
    {"PM", Event::move, true},  {"PP", Event::pass, true}, {"RM", Event::move, false},
    {"RP", Event::pass, false}, {"GM", Event::gameEnd},    {"GE", Event::gameEnd},
    {"GP", Event::gameEnd},     {"GC", Event::deal},
};

// The code named exactly `code` (already trimmed), found by comparing it with each code in turn;
// one of Event::none for any other text.
inline const Code& codeOfPlainly(std::string_view code) noexcept {
    static constexpr Code none;
    for (const Code& c : codes) {
        if (code == c.name) {
            return c;
        }
    }
    return none;
}

namespace detail {

inline constexpr SlotIndex<std::size(codes)> codeIndex({codes[0].name, codes[1].name, codes[2].name,
                                                        codes[3].name, codes[4].name, codes[5].name,
                                                        codes[6].name, codes[7].name},
                                                       0, 1);

// The codes by their slot in codeIndex, each with its name's two bytes in place (compared without
// a load through the name's pointer first: the line loop's next step waits on the code); in the
// other slots a code of Event::none named by two NUL bytes, which no trimmed code field starts
// with.
struct CodeSlot {
    char name[2] = {};
    Event event = Event::none;
    bool own = false;
};
inline constexpr auto codesBySlot = [] {
    std::array<CodeSlot, 32> table{};
    for (const Code& c : codes) {
        table[codeIndex.slot(c.name.data())] = {{c.name[0], c.name[1]}, c.event, c.own};
    }
    return table;
}();

} // namespace detail

// What the records did, told as each is interpreted to a reader that asks (readRecord's `told`):
// the reading of a game's records again says of each line what it did, and the reading that keeps
// where each game starts learns where one ends. The run tells nothing: NothingTold, whose calls
// cost nothing. A teller overrides the calls it wants (hiding these).
struct NothingTold {
    // A role record made `role` (its code field, viewing the record's bytes) the log's role.
    void role(std::string_view /*role*/) noexcept {}
    // A turn record added `move` to moveLine (a view of a string literal); `decides`: it was the
    // game's first turn record, which decided its first player.
    void turn(std::string_view /*move*/, bool /*decides*/) noexcept {}
    // A deal record put `card` (viewing the record's bytes) into `cell` of its game's deal row.
    void deal(DealCell /*cell*/, std::string_view /*card*/) noexcept {}
    // An end record is about to close the game in progress: the store still holds it.
    void gameEnd() noexcept {}
};

// The event and the role of codeOfPlainly(code), found in one look-up by the code's two bytes (see
// SlotIndex); its name views a table of its own.
inline Code codeOf(std::string_view code) noexcept {
    static_assert(std::ranges::all_of(codes, [](const Code& c) { return c.name.size() == 2; }));
    if (code.size() != 2) {
        return {};
    }
    const detail::CodeSlot& c = detail::codesBySlot[detail::codeIndex.slot(code.data())];
    // Byte by byte: comparing texts of a size known only here costs a library call.
    if (code[0] != c.name[0] || code[1] != c.name[1]) {
        return {};
    }
    return {std::string_view(c.name, 2), c.event, c.own};
}

// Closes the game in progress: its move line into moveTable at its row and the log's column, its
// first player into its row of dealTable; the next game starts with an empty move line and its
// first move open. Throws std::bad_alloc, or std::length_error when a log closes more than
// 2^31 - 1 games.
[[noreturn]] void tooManyGames();
RUK_FORCE_INLINE void closeGame(Store& store) {
    if (store.gameCount == std::numeric_limits<std::int32_t>::max()) {
        tooManyGames();
    }
    const auto game = static_cast<std::size_t>(store.gameCount);
    // The log's rows are appended in order, so this is row `game` of its column.
    store.moveTable.append(static_cast<std::size_t>(store.fileCount), store.moveLine);
    store.dealTable.set(game, firstPlayerCell, store.firstPlayer);
    store.moveLine.clear();
    store.firstMovePending = true;
    ++store.gameCount;
}

// Stores one dealt card of a "GC" record: the first sub-field of its data is the card, the second
// its view name, which chooses the cell of the deal row of the game in progress (dealCellOf).
// Tells `told` (see NothingTold). Throws as DealTable::set. Inline, as Parser.
template <class Told = NothingTold>
RUK_FORCE_INLINE void buildmano(Store& store, std::string_view data, Told&& told = {}) {
    SubFields source = prepareSubFields(data);
    const std::string_view card = GetField(source);
    const View* const exactly = nextViewExactly(source);
    const DealCell cell = exactly != nullptr ? exactly->cell : dealCellOf(GetField(source));
    store.dealTable.set(static_cast<std::size_t>(store.gameCount), cell, card);
    told.deal(cell, card);
}

// A turn record of `code`, whose move code is `move` (one or two bytes whose first two can be
// read): the first turn record of a game decides its first player, the log's own role for a "P"
// record and the other one for an "R" record (a log whose role is not exactly "CK" counts as
// "NK"); the move code is added to moveLine. Tells `told`. Throws std::bad_alloc.
template <class Told>
RUK_FORCE_INLINE void takeTurn(Store& store, const Code& code, std::string_view move, Told& told) {
    const bool decides = store.firstMovePending;
    if (decides) {
        const bool logIsCk = store.logRole == "CK";
        store.firstPlayer = code.own == logIsCk ? "CK" : "NK";
        store.firstMovePending = false;
    }
    store.moveLine.append(move);
    told.turn(move, decides);
}

// Interprets one record: `code` is its third field, `data` its fourth. A turn record goes to
// takeTurn with its move code ("P" for "PP" and "RP"), an end record closes the game, a deal
// record goes to buildmano. Tells `told` what the record did (see NothingTold). Throws what
// those throw. Forced inline, into the line loop (see inlining.h).
template <class Told = NothingTold>
RUK_FORCE_INLINE void Parser(Store& store, std::string_view code, std::string_view data,
                             Told&& told = {}) {
    // A code field of two bytes needs no trimming: with a blank in it, it is no code either way.
    const Code c = codeOf(code.size() == 2 ? code : trim(code));
    switch (c.event) {
    case Event::move:
        takeTurn(store, c, getMossa(data), told);
        break;
    case Event::pass:
        takeTurn(store, c, "P", told);
        break;
    case Event::gameEnd:
        told.gameEnd();
        closeGame(store);
        break;
    case Event::deal:
        buildmano(store, data, told);
        break;
    case Event::none:
        break;
    }
}

// One record of a log: a role record ("TF" as its kind) makes its code field the log's role, as
// it stands; then the record is interpreted (Parser), role records too. Tells `told` what the
// record did, the role first. Throws what Parser throws. Forced inline, as Parser.
template <class Told = NothingTold>
RUK_FORCE_INLINE void readRecord(Store& store, const Record& record, Told&& told = {}) {
    if (record.kind == "TF") {
        store.logRole.assign(record.code);
        told.role(record.code);
    }
    Parser(store, record.code, record.data, told);
}

} // namespace ruk
