// The ways of marking bytes that this processor can run, for tests that run each in turn.
#pragma once

#include "analysis/byte_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruk::testing {

// The paths of byteClassPaths() that run here.
inline std::vector<const ByteClassPath*> pathsHere() {
    std::vector<const ByteClassPath*> paths;
    for (const ByteClassPath& path : byteClassPaths()) {
        if (path.runsHere()) {
            paths.push_back(&path);
        }
    }
    return paths;
}

// The name of a test's case: the path's own.
inline std::string pathName(const ::testing::TestParamInfo<const ByteClassPath*>& info) {
    return info.param->name;
}

// A test whose case is a path, which it uses while it runs.
class OnEveryPath : public ::testing::TestWithParam<const ByteClassPath*> {
protected:
    void SetUp() override { useByteClassPath(GetParam()); }
    void TearDown() override { useByteClassPath(nullptr); }
};

} // namespace ruk::testing
