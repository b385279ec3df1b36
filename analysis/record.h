// Reading one record of a log (a line without its line end) into the store: the plain way, for
// any line, and a short way for the usual line, which the line loop tries first.
#pragma once

#include "analysis/byte_classes.h"
#include "analysis/card_views.h"
#include "analysis/fields.h"
#include "analysis/inlining.h"
#include "analysis/parser.h"
#include "analysis/store.h"

#include <bit>
#include <cstdint>
#include <string_view>

namespace ruk {

// Splits `line` into its four fields at its colons, makes the code field the log's role when the
// kind field is "TF", and interprets the record (Parser). For any line. Throws what Parser throws.
void readRecord(Store& store, std::string_view line);

// Does what readRecord does, for the usual line only: one whose first three colons lie in its
// first 61 bytes, whose code field (between the second and the third colon) is two bytes, whose
// kind field is not "TF", and, for a "PM", "RM" or "GC" record, whose data starts with a
// sub-field ended by ';' that is followed by a view name exactly, then by ';', ':' or the end of
// the line. For any other line it returns false and leaves the store untouched.
// `colonBits`: bit i set where byte i of `line` is ':', for every i below 64 and below
// line.size(); no bit at or past line.size().
// Throws what Parser throws. Forced inline, as the line loop that calls it (see inlining.h).
RUK_FORCE_INLINE bool readUsualRecord(Store& store, std::string_view line,
                                      std::uint64_t colonBits) {
    using namespace detail;
    const char* const p = line.data();
    const char* const end = p + line.size();
    // Why bits: the fields come from three bit scans of marks the line loop already has, where
    // the plain way searches the line again and trims its fields. Three more marks at the top of
    // the word, so that each scan finds one: a line whose third colon is not before byte 61 is
    // left to the plain way.
    std::uint64_t colons = colonBits | std::uint64_t{7} << 61;
    const unsigned c0 = lowestBit(colons);
    colons &= colons - 1;
    const unsigned c1 = lowestBit(colons);
    colons &= colons - 1;
    const unsigned c2 = lowestBit(colons);
    // The kind "TF" is the four bytes ":TF:" from the first colon on (no colon between them, so
    // the second one is the fourth byte), within the line once the third colon is known to be at
    // least four bytes further.
    if (c2 >= 61 || c2 - c1 != 3 || quadAt(p + c0) == quadAt(":TF:")) {
        return false;
    }
    const Code& code = codeOf(std::string_view(p + c1 + 1, 2));
    switch (code.event) {
    case Event::turn:
        if (!code.move) {
            turn(store, code, "P");
            return true;
        }
        break;
    case Event::gameEnd:
        closeGame(store);
        return true;
    case Event::deal:
        break;
    case Event::none:
        return true;
    }
    // A move or a deal: the first sub-field of the data, then the view name after it. The line's
    // end stands in for the data's end: a name followed by ';', ':' or the line's end is the
    // whole sub-field wherever the data ends, and anything else is left to the plain way.
    const char* const data = p + c2 + 1;
    const char* const separator = findSeparator(data, end);
    if (separator == end || *separator != ';') {
        return false;
    }
    const int v =
        leadingView(std::string_view(separator + 1, static_cast<std::size_t>(end - separator - 1)));
    if (v < 0) {
        return false;
    }
    if (code.event == Event::turn) {
        turn(store, code, views[v].code);
    } else {
        store.dealTable.setCard(static_cast<std::size_t>(store.gameCount), views[v].cell,
                                std::string_view(data, static_cast<std::size_t>(separator - data)));
    }
    return true;
}

} // namespace ruk
