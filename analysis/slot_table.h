// Finds which name of a small fixed set a text can be, from two of its bytes, with one table
// lookup instead of a chain of tests.
//
// Why: the event codes of a log's records and the card views of its moves follow no pattern, so
// a chain of tests on their letters or lengths is mispredicted on most records; a lookup is not.
// The names of the set must differ in the two chosen bytes, which is checked when the table is
// built (at compile time: a clash does not compile).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ruk {

template <std::size_t N> class SlotTable {
public:
    // `first` and `second` are the positions of the two bytes; every name must be longer than
    // both. `multiplier` spreads the first byte so that the names land in different slots.
    consteval SlotTable(const std::array<std::string_view, N>& names, std::size_t first,
                        std::size_t second, std::size_t multiplier)
        : first_(first), second_(second), multiplier_(multiplier) {
        for (std::int8_t& s : slots_) {
            s = -1;
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i].size() <= first || names[i].size() <= second) {
                throw "a name is too short for the chosen bytes";
            }
            std::int8_t& s = slots_[slotOf(names[i][first], names[i][second])];
            if (s != -1) {
                throw "two names share a slot: choose other bytes or another multiplier";
            }
            s = static_cast<std::int8_t>(i);
        }
    }

    // The index of the one name that the text at `p` can be, or -1 when it is none of them; the
    // caller still compares the text with that name. Reads p[first] and p[second].
    constexpr int candidate(const char* p) const noexcept {
        return slots_[slotOf(p[first_], p[second_])];
    }

    // The slot, 0 to 31, of the text at `p`: for tables of one's own, indexed as this one.
    constexpr std::size_t slot(const char* p) const noexcept {
        return slotOf(p[first_], p[second_]);
    }

private:
    constexpr std::size_t slotOf(char a, char b) const noexcept {
        return (static_cast<unsigned char>(a) * multiplier_ + static_cast<unsigned char>(b)) & 31;
    }

    std::int8_t slots_[32] = {};
    std::size_t first_;
    std::size_t second_;
    std::size_t multiplier_;
};

} // namespace ruk
