/*
 * Keeps the throw out of closeGame, which is forced inline.
 */
#include "analysis/parser.h"

#include <stdexcept>

namespace ruk {

void tooManyGames() {
    throw std::length_error("Too many games in one log");
}

} // namespace ruk
