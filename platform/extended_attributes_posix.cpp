#include "platform/extended_attributes.h"

#if defined(__linux__)

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <sys/xattr.h>
#include <vector>

namespace ruk::platform::detail {

namespace {

// The names of `fd`'s attributes, NUL-separated as the system gives them. Returns 0 or the errno;
// a file system with no attributes at all has none.
int namesOf(int fd, std::string& names) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            names.clear();
            return errno == ENOTSUP ? 0 : errno;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) { // ERANGE: an attribute came in between; again
            return errno;
        }
    }
}

// The value of the attribute `name` of `fd`. Returns 0, ENODATA when it has none, or the errno.
int valueOf(int fd, const char* name, std::string& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0) {
            return errno;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) {
            return errno;
        }
    }
}

std::vector<std::string_view> split(const std::string& names) {
    std::vector<std::string_view> list;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        const std::size_t stop = end == std::string::npos ? names.size() : end;
        if (stop > at) {
            list.emplace_back(names.data() + at, stop - at);
        }
        at = stop + 1;
    }
    return list;
}

} // namespace

int copyExtendedAttributes(int from, int to) {
    std::string fromNames;
    std::string toNames;
    if (int err = namesOf(from, fromNames); err != 0) {
        return err;
    }
    if (int err = namesOf(to, toNames); err != 0) {
        return err;
    }
    const std::vector<std::string_view> wanted = split(fromNames);
    std::string value;
    std::string there;
    for (const std::string_view name : wanted) {
        const std::string key(name);
        if (int err = valueOf(from, key.c_str(), value); err != 0) {
            if (err == ENODATA) {
                continue; // removed in between
            }
            return err;
        }
        // Set only where it differs: a label the new file has already (an SELinux context the
        // folder gives) needs no right to set.
        if (valueOf(to, key.c_str(), there) == 0 && there == value) {
            continue;
        }
        if (::fsetxattr(to, key.c_str(), value.data(), value.size(), 0) != 0) {
            return errno;
        }
    }
    for (const std::string_view name : split(toNames)) {
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) {
            continue;
        }
        const std::string key(name);
        if (::fremovexattr(to, key.c_str()) != 0 && errno != ENODATA) {
            return errno;
        }
    }
    return 0;
}

} // namespace ruk::platform::detail

#else

namespace ruk::platform::detail {

int copyExtendedAttributes(int, int) {
    return 0;
}

} // namespace ruk::platform::detail

#endif
