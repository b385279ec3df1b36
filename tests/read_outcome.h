// What reading logs leaves: the store and the error, read one after the other or side by side,
// for tests that hold the two against each other.
#pragma once

#include "analysis/log_file.h"
#include "analysis/side_by_side.h"
#include "platform/file_error.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace ruk::testing {

struct Outcome {
    Store store;
    std::optional<std::string> error; // the error's path and text, if any
};

inline std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const FileError& e) {
        return e.path() + ": " + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
}

inline Outcome oneAfterTheOther(const std::vector<std::string>& paths) {
    Outcome out;
    std::vector<char> buffer(4096);
    try {
        for (const std::string& path : paths) {
            bool sawLine = false;
            readLogFile(out.store, path, buffer, sawLine);
        }
    } catch (...) {
        out.error = describe(std::current_exception());
    }
    return out;
}

inline Outcome sideBySide(const std::vector<std::string>& paths, unsigned threads) {
    Outcome out;
    try {
        readLogsSideBySide(out.store, paths, threads);
    } catch (...) {
        out.error = describe(std::current_exception());
    }
    return out;
}

} // namespace ruk::testing
