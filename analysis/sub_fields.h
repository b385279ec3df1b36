// The sub-fields of a record's data: the data prepared for them, and GetField on it. Pure
// functions on bytes; none of them touches the store, allocates or throws.
#pragma once

#include <cstddef>
#include <string_view>

namespace ruk {

// A record's data prepared for reading its sub-fields: each GetField call on it yields the next
// sub-field, and once they run out every call yields empty text, exactly as on the text that
// replacing every ';' by ':' and appending one ':' would give. It views the data and reads ';'
// as ':' in place, with the final ':' standing after its end, where building that text copies
// the data of every record.
class SubFields {
public:
    explicit SubFields(std::string_view data) noexcept : rest_(data) {}

    // What is left of the data, from the next sub-field on.
    std::string_view rest() const noexcept { return rest_; }

private:
    friend std::string_view GetField(SubFields& source) noexcept;
    std::string_view rest_;
    bool finalColon_ = true; // the appended ':' is still to come
};

// The sub-field preparation of a "PM", "RM" or "GC" record's data (see SubFields).
inline SubFields prepareSubFields(std::string_view data) noexcept {
    return SubFields(data);
}

// The first ';' or ':' in [p, end), or end: where a sub-field of prepared data ends.
inline const char* findSeparator(const char* p, const char* end) noexcept {
    while (p != end && *p != ';' && *p != ':') {
        ++p;
    }
    return p;
}

// GetField on prepared data: the next sub-field, viewing the data's bytes. Inline, as the
// functions below that read sub-fields: they run for most records.
inline std::string_view GetField(SubFields& source) noexcept {
    const char* const begin = source.rest_.data();
    const char* const end = begin + source.rest_.size();
    const char* const separator = findSeparator(begin, end);
    if (separator != end) {
        source.rest_ =
            std::string_view(separator + 1, static_cast<std::size_t>(end - separator - 1));
        return {begin, static_cast<std::size_t>(separator - begin)};
    }
    if (source.finalColon_) {
        source.finalColon_ = false;
        source.rest_ = source.rest_.substr(source.rest_.size());
        return {begin, static_cast<std::size_t>(end - begin)};
    }
    return source.rest_; // nothing left: empty, and so on every later call
}

} // namespace ruk
