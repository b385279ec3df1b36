// POSIX: a file's extended attributes, where its ACL and other labels are kept, copied to the
// new file that replaces it. Used by the save routines of this folder only.
#pragma once

namespace ruk::platform::detail {

// Makes the extended attributes of the open file `to` those of `from`: each of `from`'s is set on
// `to`, and those only `to` has (an ACL that the folder gave the new file) are removed. Copies
// what this process can see: as another user than root, not the "trusted." ones. Call it after
// the last write and chmod of `to`, since writing drops a file's capabilities and chmod changes
// its ACL. Returns 0, or the errno of the first attribute that could not be read, set or removed
// (then `to` is to be dropped). On systems where this is not written (other than Linux), copies
// nothing and returns 0.
int copyExtendedAttributes(int from, int to);

} // namespace ruk::platform::detail
