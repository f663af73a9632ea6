#include "dos/result.h"

#include <cerrno>
#include <cstring>

namespace dos {

Result fromErrno(bool done) {
    if (done) return {};
    return Result::failed(std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace dos
