// Placeholder terminal backend; replaced by the ncurses one.
#include "dos/backend.h"

namespace dos::backend {
void open() {}
void close() {}
void present(const Screen&, int, int, bool, bool) {}
bool pump(int) { return false; }
bool mouseAvailable() { return false; }
void suspend() {}
void resume() {}
}  // namespace dos::backend
