// The event interpreter: what each record of a log does to the store.
#pragma once

#include "analysis/store.h"

#include <string_view>

namespace ruk {

// Interprets one record: `code` is its third field, `data` its fourth. A turn record decides the
// game's first player if it is the first of the game and adds its move code to moveLine; an end
// record closes the game into moveTable and dealTable; a deal record goes to buildmano.
// Throws std::bad_alloc, or std::length_error when a log closes more than 2^31 - 1 games.
void Parser(Store& store, std::string_view code, std::string_view data);

// Stores one dealt card of a "GC" record in the deal row of the game in progress.
// Throws as DealTable::set.
void buildmano(Store& store, std::string_view data);

} // namespace ruk
