#include "ui/short_names.h"

#include <algorithm>
#include <cstddef>

namespace ruk::ui {

namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6"; // …

bool isSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && !(u >= '0' && u <= '9') && !(u >= 'A' && u <= 'Z') &&
           !(u >= 'a' && u <= 'z');
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// `text` with all but `kept` of its characters taken out of its middle and "…" in their place.
std::string shortened(std::string_view text, const std::vector<std::size_t>& starts,
                      std::size_t kept) {
    const std::size_t characters = starts.size() - 1;
    const std::size_t head = (kept + 1) / 2;
    const std::size_t tail = kept - head;
    std::string out(text.substr(0, starts[head]));
    out += ellipsis;
    out += text.substr(starts[characters - tail]);
    return out;
}

// What every name begins and ends with, in bytes, cut at separators: the beginning through its
// last separator, the end from its first one. Each name keeps at least one byte between them.
std::pair<std::size_t, std::size_t> commonEnds(const std::vector<std::string>& names) {
    if (std::all_of(names.begin(), names.end(),
                    [&](const std::string& name) { return name == names[0]; })) {
        return {0, 0}; // nothing tells them apart
    }
    std::size_t shortest = names[0].size();
    std::size_t begin = names[0].size();
    std::size_t end = names[0].size();
    for (const std::string& name : names) {
        shortest = std::min(shortest, name.size());
        const auto [at, other] =
            std::mismatch(name.begin(), name.end(), names[0].begin(), names[0].end());
        begin = std::min(begin, static_cast<std::size_t>(at - name.begin()));
        const auto [back, otherBack] =
            std::mismatch(name.rbegin(), name.rend(), names[0].rbegin(), names[0].rend());
        end = std::min(end, static_cast<std::size_t>(back - name.rbegin()));
    }
    const std::string_view first = names[0];
    // Through the last separator of the common beginning.
    std::size_t cutBegin = 0;
    for (std::size_t i = std::min(begin, first.size()); i-- > 0;) {
        if (isSeparator(first[i])) {
            cutBegin = i + 1;
            break;
        }
    }
    // From the first separator of the common end that leaves a byte after the beginning.
    std::size_t cutEnd = 0;
    end = std::min(end, shortest - std::min(shortest, cutBegin + 1));
    for (std::size_t i = first.size() - end; i < first.size(); ++i) {
        if (isSeparator(first[i])) {
            cutEnd = first.size() - i;
            break;
        }
    }
    if (cutBegin + cutEnd >= shortest) {
        return {0, 0}; // a name would be nothing but "…"
    }
    return {cutBegin, cutEnd};
}

} // namespace

std::vector<std::string> shortNames(const std::vector<std::string>& names,
                                    const std::function<bool(std::string_view shown)>& fits) {
    const auto [begin, end] = commonEnds(names);
    std::vector<std::string> shown;
    shown.reserve(names.size());
    for (const std::string& name : names) {
        if (fits(name)) {
            shown.push_back(name);
            continue;
        }
        const std::string before(begin > 0 ? ellipsis : "");
        const std::string after(end > 0 ? ellipsis : "");
        const std::string_view middle =
            std::string_view(name).substr(begin, name.size() - begin - end);
        std::string candidate = before + std::string(middle) + after;
        if (!fits(candidate)) {
            // The most characters of the middle that still fit around the "…", found by halving.
            std::vector<std::size_t> starts;
            for (std::size_t i = 0; i < middle.size(); ++i) {
                if (!isContinuation(middle[i])) {
                    starts.push_back(i);
                }
            }
            starts.push_back(middle.size());
            std::size_t low = 0;
            std::size_t high = starts.size() - 2;
            while (low < high) {
                const std::size_t kept = (low + high + 1) / 2;
                if (fits(before + shortened(middle, starts, kept) + after)) {
                    low = kept;
                } else {
                    high = kept - 1;
                }
            }
            candidate = before + shortened(middle, starts, low) + after;
        }
        shown.push_back(std::move(candidate));
    }
    return shown;
}

} // namespace ruk::ui
