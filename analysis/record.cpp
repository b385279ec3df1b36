/*
 * Splits any line at its colons, setting the role before Parser, whose turns read it.
 */
#include "analysis/record.h"

namespace ruk {

void readRecord(Store& store, std::string_view line) {
    const Record record = splitRecord(line, findColons(line));
    if (record.kind == "TF") {
        store.logRole.assign(record.code);
    }
    Parser(store, record.code, record.data);
}

} // namespace ruk
