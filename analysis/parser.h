// The event interpreter: what each record of a log does to the store.
#pragma once

#include "analysis/fields.h"
#include "analysis/inlining.h"
#include "analysis/slot_table.h"
#include "analysis/store.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ruk {

// Interprets one record: `code` is its third field, `data` its fourth. A turn record decides the
// game's first player if it is the first of the game and adds its move code to moveLine; an end
// record closes the game into moveTable and dealTable; a deal record goes to buildmano.
// Throws std::bad_alloc, or std::length_error when a log closes more than 2^31 - 1 games.
// Inline (below): it runs for every line, and a call costs a good part of its work.
inline void Parser(Store& store, std::string_view code, std::string_view data);

// Stores one dealt card of a "GC" record in the deal row of the game in progress.
// Throws as DealTable::set. Inline (below), as Parser: it runs for about half of a log's records.
inline void buildmano(Store& store, std::string_view data);

namespace detail {

enum class Event : std::uint8_t { none, turn, gameEnd, deal };

struct Code {
    char name[2]; // held here, not viewed: one load fewer per record
    Event event;
    bool own;  // a turn of the log's own role ("P" records), not the other's ("R" records)
    bool move; // a turn naming a card view, not a pass
};

inline constexpr Code codes[] = {
    {{'P', 'M'}, Event::turn, true, true},      {{'P', 'P'}, Event::turn, true, false},
    {{'R', 'M'}, Event::turn, false, true},     {{'R', 'P'}, Event::turn, false, false},
    {{'G', 'M'}, Event::gameEnd, false, false}, {{'G', 'E'}, Event::gameEnd, false, false},
    {{'G', 'P'}, Event::gameEnd, false, false}, {{'G', 'C'}, Event::deal, false, false},
};
inline constexpr Code noCode{{0, 0}, Event::none, false, false};

constexpr std::string_view nameOf(const Code& code) {
    return {code.name, 2};
}

// Every code is two letters, and the eight differ in their two letters together.
inline constexpr SlotTable<std::size(codes)>
    codeSlots({nameOf(codes[0]), nameOf(codes[1]), nameOf(codes[2]), nameOf(codes[3]),
               nameOf(codes[4]), nameOf(codes[5]), nameOf(codes[6]), nameOf(codes[7])},
              0, 1, 3);

// The codes by their slot in codeSlots, noCode in the other slots. Why: the entry is one load
// away, where the slot's index and then the code cost a load each.
inline constexpr auto codesBySlot = [] {
    std::array<Code, 32> table{};
    table.fill(noCode);
    for (const Code& code : codes) {
        table[codeSlots.slot(code.name)] = code;
    }
    return table;
}();

// Two bytes as one number, compared in one step.
inline std::uint16_t pairAt(const char* p) noexcept {
    std::uint16_t pair;
    std::memcpy(&pair, p, sizeof pair);
    return pair;
}

// Four bytes as one number, compared in one step.
inline std::uint32_t quadAt(const char* p) noexcept {
    std::uint32_t quad;
    std::memcpy(&quad, p, sizeof quad);
    return quad;
}

// The code of a trimmed code field; noCode when it is none of them.
inline const Code& codeOf(std::string_view c) noexcept {
    if (c.size() != 2) {
        return noCode;
    }
    // An empty slot holds noCode, whose name no two-byte field can match but "\0\0", which is
    // noCode all the same.
    const Code& code = codesBySlot[codeSlots.slot(c.data())];
    return pairAt(code.name) == pairAt(c.data()) ? code : noCode;
}

// Closes the game in progress into the tables. Once per game: not inline.
void closeGame(Store& store);

// A turn record of `code` whose move code is `move` (one or two bytes viewing a string literal):
// decides the game's first player if it is the game's first turn, and adds the move code to
// moveLine.
RUK_FORCE_INLINE void turn(Store& store, const Code& code, std::string_view move) {
    if (store.firstMovePending) {
        // Any role other than exactly "CK" counts as "NK". Compared as a pair: string equality
        // is a library call, once per game.
        const bool logIsCk =
            store.logRole.size() == 2 && pairAt(store.logRole.data()) == pairAt("CK");
        store.firstPlayer = (logIsCk == code.own) ? "CK" : "NK";
        store.firstMovePending = false;
    }
    store.moveLine.appendCode(move.data(), move.size());
}

} // namespace detail

// Forced inline, as the line loop that calls it (see inlining.h).
RUK_FORCE_INLINE void Parser(Store& store, std::string_view code, std::string_view data) {
    using namespace detail;
    // A code field of two bytes is a code only if both are letters, so it needs no trimming.
    const Code& c = codeOf(code.size() == 2 ? code : trim(code));
    switch (c.event) {
    case Event::turn:
        turn(store, c, c.move ? getMossa(data) : std::string_view("P"));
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

RUK_FORCE_INLINE void buildmano(Store& store, std::string_view data) {
    SubFields source = prepareSubFields(data);
    const std::string_view card = GetField(source);
    const DealCell cell = nextDealCell(source);
    store.dealTable.set(static_cast<std::size_t>(store.gameCount), cell, card);
}

} // namespace ruk
