// Which name of a small fixed set a text may be, from two of its bytes, in one look-up: the codes
// of a log's records and the card views of its moves follow no pattern, so a chain of tests of a
// text against each name in turn is mispredicted on most records, where a look-up is not.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ruk {

template <std::size_t N> class SlotIndex {
public:
    // Bytes `first` and `second` of the names put each name in a slot of its own, 0 to 31; the
    // names must be longer than both, and no two may share a slot for every multiplier tried (a
    // set that does not fit does not compile).
    consteval SlotIndex(const std::array<std::string_view, N>& names, std::size_t first,
                        std::size_t second)
        : first_(first), second_(second) {
        for (unsigned m = 1; m < 64; ++m) {
            multiplier_ = m;
            slots_.fill(-1);
            bool clash = false;
            for (std::size_t i = 0; i < N; ++i) {
                if (names[i].size() <= first || names[i].size() <= second) {
                    throw "a name is too short for the bytes chosen";
                }
                std::int8_t& taken = slots_[slot(names[i].data())];
                clash = clash || taken != -1;
                taken = static_cast<std::int8_t>(i);
            }
            if (!clash) {
                return;
            }
        }
        throw "no multiplier puts the names in slots of their own";
    }

    // The index of the one name that the text at `p` may be, or -1 for none; the caller still
    // compares the text with that name. Reads p[first] and p[second].
    constexpr int candidate(const char* p) const noexcept { return slots_[slot(p)]; }

    // The slot of the text at `p`, 0 to 31: for tables of one's own, indexed as this one. Reads
    // p[first] and p[second].
    constexpr std::size_t slot(const char* p) const noexcept {
        return (static_cast<unsigned char>(p[first_]) * multiplier_ +
                static_cast<unsigned char>(p[second_])) &
               31;
    }

private:
    std::array<std::int8_t, 32> slots_{};
    std::size_t first_;
    std::size_t second_;
    unsigned multiplier_ = 1;
};

} // namespace ruk
