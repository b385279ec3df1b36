// Reading the lines of a stretch whose lines all end alike (see LineStretch) into the store: the
// usual record the short way, any other line the plain way (readRecord).
//
// Why a loop over a whole stretch, apart from the line loop of LineSplitter: the part of the
// store that a usual record changes (the move line, the first player, the cards of the game in
// progress) is held apart meanwhile (HeldState), so that the loop writes a move code without
// reading the store back (a byte written through a char pointer may be any of its fields), and a
// game's cards are filed in one step at its end instead of one lookup of the deal table each.
#pragma once

#include "analysis/byte_classes.h"
#include "analysis/card_views.h"
#include "analysis/fields.h"
#include "analysis/inlining.h"
#include "analysis/line_splitter.h"
#include "analysis/parser.h"
#include "analysis/store.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ruk {

namespace detail {

// The part of the store that the usual records change, held apart while lines are read.
struct HeldState {
    char* moves;            // where moveLine's next byte goes
    char* movesEnd;         // the end of its room
    std::int32_t game;      // gameCount
    bool pending;           // firstMovePending
    std::uint8_t first;     // firstPlayer: 0 "CK", 1 "NK", 2 empty
    bool logIsCk;           // logRole is exactly "CK"
    unsigned dealt;         // bit c: cards[c] is a card of the game in progress still to be filed
    std::uint32_t cards[6]; // as DealTable::shortCell makes them
    TextList* column;       // the log's column of moveTable
};

// The state as `store` holds it; its log's column of moveTable must exist. Never throws.
HeldState takeState(Store& store) noexcept;
// Puts `state` back into `store`, filing the cards still to be filed. Throws as DealTable::set;
// the cards not filed are then still in `state`.
void putState(Store& store, HeldState& state);
// The end of the game in progress, as closeGame (parser.h) closes it. Throws as closeGame.
void endGame(Store& store, HeldState& state);
// A line read the plain way (readRecord), the state put back first and taken again after.
// Throws as readRecord.
void readPlainly(Store& store, HeldState& state, std::string_view line);
// Room for a move code of two bytes more. Throws std::bad_alloc.
void growMoves(Store& store, HeldState& state);

// What each record code does, by its two bytes as pairAt reads them: one load, where finding a
// slot for them and comparing its name cost several steps. Only the entries of the eight codes
// are read often: a few cache lines of the table.
enum class Does : std::uint8_t { nothing, pass, move, deal, end };
inline constexpr std::uint8_t ownTurn = 8; // added to `does` for a turn of the log's own role

inline constexpr auto codeByPair = [] {
    std::array<std::uint8_t, 65536> table{};
    for (const Code& code : codes) {
        const auto byte = [&](int i) {
            return static_cast<unsigned>(static_cast<unsigned char>(code.name[i]));
        };
        const Does does = code.event == Event::turn   ? (code.move ? Does::move : Does::pass)
                          : code.event == Event::deal ? Does::deal
                                                      : Does::end;
        table[std::endian::native == std::endian::little ? byte(0) | byte(1) << 8
                                                         : byte(0) << 8 | byte(1)] =
            static_cast<std::uint8_t>(static_cast<unsigned>(does) + (code.own ? ownTurn : 0));
    }
    return table;
}();

// What a view stands for, in one word (never 0): its move code's two bytes as pairAt reads them
// (the second one 0 for a code of one byte), the code's size, and the view's deal cell. Why one
// word: the loop keeps it in one register from the one load that finds it.
constexpr std::uint32_t viewWord(const View& view) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(
            static_cast<unsigned char>(i < view.code.size() ? view.code[i] : '\0'));
    };
    const std::uint32_t code = std::endian::native == std::endian::little ? byte(0) | byte(1) << 8
                                                                          : byte(0) << 8 | byte(1);
    return code | static_cast<std::uint32_t>(view.code.size()) << 16 |
           static_cast<std::uint32_t>(view.cell) << 24;
}
inline std::uint16_t codeOfView(std::uint32_t word) noexcept {
    return static_cast<std::uint16_t>(word);
}
inline std::size_t codeSizeOfView(std::uint32_t word) noexcept {
    return word >> 16 & 0xff;
}
inline DealCell cellOfView(std::uint32_t word) noexcept {
    return static_cast<DealCell>(word >> 24);
}

// The view names by the slot of viewSlots, 32 bytes each: a name is compared with one 16-byte
// compare, and what it stands for is in the same entry.
struct alignas(32) ViewPattern {
    std::array<char, 16> head; // the name's first 16 bytes, zeros after a shorter one
    std::uint16_t mask;        // bit i: byte i of head is the name's
    std::uint16_t tail;        // the name's last two bytes, as pairAt reads them
    std::uint32_t size;
    std::uint32_t word; // viewWord of the view; 0 in a slot of no view
    std::array<char, 4> unused;
};
static_assert(sizeof(ViewPattern) == 32);

inline constexpr auto viewPatterns = [] {
    std::array<ViewPattern, 32> table{};
    for (const View& view : views) {
        const std::string_view name = view.name;
        ViewPattern& p = table[viewSlots.slot(name.data())];
        for (std::size_t i = 0; i < 16 && i < name.size(); ++i) {
            p.head[i] = name[i];
            p.mask = static_cast<std::uint16_t>(p.mask | 1u << i);
        }
        const auto byte = [&](std::size_t i) {
            return static_cast<unsigned>(static_cast<unsigned char>(name[i]));
        };
        const std::size_t n = name.size();
        p.tail = static_cast<std::uint16_t>(std::endian::native == std::endian::little
                                                ? byte(n - 2) | byte(n - 1) << 8
                                                : byte(n - 2) << 8 | byte(n - 1));
        p.size = static_cast<std::uint32_t>(n);
        p.word = viewWord(view);
    }
    return table;
}();

// The view named by the second sub-field of a record's `data` (up to `end`), as viewWord makes
// it, when its first sub-field ends in ';' (its size in `first`) and the second one is exactly a
// view name followed by ';', ':' or `end`; otherwise 0. The 48 bytes from `data` on must be
// readable.
RUK_FORCE_INLINE std::uint32_t viewAfter(const char* data, const char* end,
                                         unsigned& first) noexcept {
#ifdef RUK_HAVE_SSE2
    // The first ';' or ':' among 16 bytes (the two differ in their lowest bit only), or the 17th.
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    first = lowestBit(static_cast<unsigned>(_mm_movemask_epi8(
                          _mm_cmpeq_epi8(_mm_or_si128(d, _mm_set1_epi8(1)), _mm_set1_epi8(';')))) |
                      1u << 16);
#else
    first = static_cast<unsigned>(findSeparator(data, end) - data);
#endif
    const char* const name = data + first + 1;
    if (name + shortestViewName > end || data[first] != ';') {
        return 0;
    }
    const ViewPattern& v = viewPatterns[viewSlots.slot(name)];
    const std::uint32_t word = v.word;
    const char* const nameEnd = name + v.size;
#ifdef RUK_HAVE_SSE2
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(name)),
                       _mm_load_si128(reinterpret_cast<const __m128i*>(v.head.data())))));
#else
    unsigned same = 0;
    for (unsigned i = 0; i < 16; ++i) {
        same |= name[i] == v.head[i] ? 1u << i : 0;
    }
#endif
    // Exactly the name: its bytes, then a separator or the line's end (in a slot of no view, no
    // name at all).
    if (word == 0 || (same & v.mask) != v.mask || nameEnd > end || pairAt(nameEnd - 2) != v.tail ||
        (nameEnd != end && (*nameEnd | 1) != ';')) {
        return 0;
    }
    return word;
}

// The loop of readStretch, for lines ending in CR LF or in LF alone.
//
// The usual record: its first three colons among its first 57 bytes, its code (between the
// second and the third) two bytes, its kind not "TF", and, for a "PM", "RM" or "GC" record, its
// data a first sub-field ended by ';' and then exactly a view name ended by ';', ':' or the end
// of the line (for "GC", a card of at most three bytes). Any other line is read the plain way.
template <bool endsInCrLf, class OddEnd>
RUK_FORCE_INLINE std::size_t readStretch(Store& store, HeldState& state, const LineStretch& lines,
                                         OddEnd& oddEnd) {
    constexpr std::size_t crlf = endsInCrLf ? 1 : 0;
    const char* const p = lines.bytes;
    const auto* const colonBytes = reinterpret_cast<const unsigned char*>(lines.colon);
    // Lines that start from here on are read the plain way: the short way reads up to 128 bytes
    // from a line's start, whatever its length.
    const std::size_t shortUntil = lines.readable >= 128 ? lines.readable - 127 : 0;

    // Only where the next move code goes is held in a local, the rest in the struct that the
    // calls out of the loop take: what the loop holds at once must fit in the registers.
    char* moves = state.moves;
    const auto call = [&](auto&& f) {
        state.moves = moves;
        f();
        moves = state.moves;
    };
    const auto turn = [&](bool own, std::uint16_t code, std::size_t size) RUK_FORCE_INLINE_LAMBDA {
        if (state.movesEnd - moves < 2) {
            call([&] { growMoves(store, state); });
        }
        // As Parser: the first turn of a game names the role that opened it.
        if (state.pending) {
            state.first = state.logIsCk == own ? 0 : 1;
            state.pending = false;
        }
        // Two bytes whatever the code's size, as MoveLine::appendCode.
        std::memcpy(moves, &code, 2);
        moves += size;
    };

    std::size_t start = 0;
    for (std::size_t w = 0; 64 * w < lines.size; ++w) {
        for (std::uint64_t bits = lines.lf[w]; bits != 0; bits &= bits - 1) {
            const std::size_t at = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
            const std::size_t from = start;
            start = at + 1;
            const char* const line = p + from;
            const char* const end = p + at - crlf; // the end of the line's text
            if (endsInCrLf && p[at - 1] != '\r') {
                bool more = true;
                call([&] { more = oddEnd(from, at - from); });
                if (!more) {
                    return from;
                }
                continue;
            }
            if (from < shortUntil) {
                std::uint64_t colons; // at least the 57 bits from the line's start are exact
                std::memcpy(&colons, colonBytes + from / 8, sizeof colons);
                colons = colons >> from % 8 | std::uint64_t{7} << 61;
                // The first three colons (three more marks at the top, so that each scan finds
                // one), the third one in the line and three bytes after the second.
                const unsigned c0 = lowestBit(colons);
                colons &= colons - 1;
                const unsigned c1 = lowestBit(colons);
                colons &= colons - 1;
                const unsigned c2 = lowestBit(colons);
                if (c2 <= 56 && line + c2 < end && c2 - c1 == 3 &&
                    quadAt(line + c0) != quadAt(":TF:")) {
                    const unsigned entry = codeByPair[pairAt(line + c1 + 1)];
                    const bool own = entry >= ownTurn;
                    const char* const data = line + c2 + 1;
                    unsigned first;
                    switch (static_cast<Does>(entry & (ownTurn - 1))) {
                    case Does::nothing:
                        continue;
                    case Does::pass:
                        turn(own, pairAt("P"), 1);
                        continue;
                    case Does::end:
                        call([&] { endGame(store, state); });
                        continue;
                    case Does::move:
                        if (const std::uint32_t view = viewAfter(data, end, first)) {
                            turn(own, codeOfView(view), codeSizeOfView(view));
                            continue;
                        }
                        break;
                    case Does::deal:
                        if (const std::uint32_t view = viewAfter(data, end, first);
                            view != 0 && first <= 3) {
                            state.cards[cellOfView(view)] = DealTable::shortCell(data, first);
                            state.dealt |= 1u << cellOfView(view);
                            continue;
                        }
                        break;
                    }
                }
            }
            call([&] {
                readPlainly(store, state,
                            std::string_view(line, static_cast<std::size_t>(end - line)));
            });
        }
    }
    state.moves = moves;
    return lines.size;
}

} // namespace detail

namespace detail {

template <bool endsInCrLf, class OddEnd>
std::size_t readStretchAnywhere(Store& store, HeldState& state, const LineStretch& lines,
                                OddEnd& oddEnd) {
    return readStretch<endsInCrLf>(store, state, lines, oddEnd);
}

#ifdef RUK_HAVE_AVX2_CHOICE
// The same loop built for processors with BMI1 and BMI2, asked once. Why: shifts by a count in
// any register and the lowest mark cleared in one step spare instructions on every line.
inline bool haveBmi2() noexcept {
    static const bool have =
        __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0;
    return have;
}

template <bool endsInCrLf, class OddEnd>
__attribute__((target("bmi,bmi2"))) std::size_t
readStretchWithBmi2(Store& store, HeldState& state, const LineStretch& lines, OddEnd& oddEnd) {
    return readStretch<endsInCrLf>(store, state, lines, oddEnd);
}
#endif

template <bool endsInCrLf, class OddEnd>
std::size_t readStretchForThisProcessor(Store& store, HeldState& state, const LineStretch& lines,
                                        OddEnd& oddEnd) {
#ifdef RUK_HAVE_AVX2_CHOICE
    if (haveBmi2()) {
        return readStretchWithBmi2<endsInCrLf>(store, state, lines, oddEnd);
    }
#endif
    return readStretchAnywhere<endsInCrLf>(store, state, lines, oddEnd);
}

} // namespace detail

// Reads every line of `lines` into `store`, the part of it that the usual records change being
// held in `state` meanwhile (see takeState and putState). A line that ends in byte 26 LF (where
// they end in CR LF) is handed to oddEnd(offset, size) (its offset in the stretch and its size,
// its LF excluded), which reads it from the store as putState leaves it, and returns false when
// the input ends at it. Returns lines.size, or the offset of the line at which the input ended.
// Throws as readRecord; `state` then holds what the lines read before left.
template <class OddEnd>
std::size_t readStretch(Store& store, detail::HeldState& state, const LineStretch& lines,
                        OddEnd&& oddEnd) {
    return lines.crlf ? detail::readStretchForThisProcessor<true>(store, state, lines, oddEnd)
                      : detail::readStretchForThisProcessor<false>(store, state, lines, oddEnd);
}

} // namespace ruk
