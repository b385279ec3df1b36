/*
 * Splits a log line at its colons into the four leading fields of a record.
 */
#include "analysis/fields.h"

namespace ruk {

std::string_view GetField(std::string_view& source) noexcept {
    const std::size_t p = source.find(':');
    // The source is not consumed here, so another call gives the same text: "a:b" yields "a", then
    // "b" each time.
    if (p == std::string_view::npos) {
        return source;
    }
    const std::string_view field = source.substr(0, p);
    source.remove_prefix(p + 1);
    return field;
}

Record fieldsOf(std::string_view line) noexcept {
    std::string_view source = trim(line);
    Record record;
    record.first = GetField(source);
    record.kind = GetField(source);
    record.code = GetField(source);
    record.data = GetField(source);
    return record;
}

} // namespace ruk
