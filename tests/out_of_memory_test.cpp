// A log that memory cannot hold: the error names the log. This test replaces the program's
// operator new, so that large allocations fail while it asks them to, as on a machine whose
// memory has run out.
#include "analysis/run.h"
#include "platform/file_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

// 0: every allocation as usual; otherwise the size from which allocations fail.
std::size_t failFrom = 0;

void* allocate(std::size_t size) {
    if (failFrom != 0 && size >= failFrom) {
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace ruk {
namespace {

TEST(OutOfMemory, NamesTheLogBeingRead) {
    const testing::TempDir dir;
    const std::string good = dir.write("good.log", "1:X:PP:\n2:X:GE:\n");
    const std::string long_line = dir.write("long.log", std::string(8 << 20, 'x') + "\n");
    Store store;
    failFrom = 1 << 20;
    try {
        readLogs(store, {good, long_line, good});
        failFrom = 0;
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        failFrom = 0;
        EXPECT_STREQ(e.what(), "Out of memory");
        EXPECT_EQ(e.path(), long_line);
        EXPECT_EQ(e.code(), 0);
    }
    EXPECT_EQ(store.fileCount, 1);
}

} // namespace
} // namespace ruk
